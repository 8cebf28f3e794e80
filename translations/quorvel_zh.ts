<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>csv</name>
    <message>
        <source>NUL character</source>
        <translation>含有 NUL 字符</translation>
    </message>
    <message>
        <source>not valid UTF-8</source>
        <translation>不是有效的 UTF-8</translation>
    </message>
    <message>
        <source>no header line</source>
        <translation>没有列名行</translation>
    </message>
    <message>
        <source>quoted field is not closed</source>
        <translation>带引号的字段没有结束</translation>
    </message>
    <message>
        <source>unexpected text after a closing quote</source>
        <translation>结束引号后有多余的文字</translation>
    </message>
    <message>
        <source>quote inside an unquoted field</source>
        <translation>不带引号的字段中有引号</translation>
    </message>
    <message>
        <source>empty column name in the header</source>
        <translation>列名行中有空列名</translation>
    </message>
    <message>
        <source>%1 fields where the header has %2</source>
        <translation>有 %1 个字段，而列名行有 %2 个</translation>
    </message>
</context>
<context>
    <name>quorvel-db</name>
    <message>
        <source>usage: %1</source>
        <translation>用法：%1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>没有权限</translation>
    </message>
    <message>
        <source>cannot read %1 %2: %3</source>
        <translation>无法读取%1 %2：%3</translation>
    </message>
    <message>
        <source>cannot read %1 %2</source>
        <translation>无法读取%1 %2</translation>
    </message>
    <message>
        <source>the password file</source>
        <translation>密码文件</translation>
    </message>
    <message>
        <source>cannot write the output</source>
        <translation>无法写出输出</translation>
    </message>
    <message>
        <source>lookup takes the password from DIR/settings.ini, not from --password-file</source>
        <translation>lookup 的密码取自 DIR/settings.ini，不用 --password-file</translation>
    </message>
    <message>
        <source>the CSV file</source>
        <translation>CSV 文件</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>usage: %1 (password: --password-file FILE or QUORVEL_DB_PASSWORD)</source>
        <translation>用法：%1（密码：--password-file FILE 或 QUORVEL_DB_PASSWORD）</translation>
    </message>
    <message>
        <source>Usage:</source>
        <translation>用法：</translation>
    </message>
    <message>
        <source>--password-file needs a file name</source>
        <translation>--password-file 后须有文件名</translation>
    </message>
    <message>
        <source>a password is never given on the command line; use --password-file FILE or the environment variable QUORVEL_DB_PASSWORD</source>
        <translation>密码决不在命令行上给出；请用 --password-file FILE 或环境变量 QUORVEL_DB_PASSWORD</translation>
    </message>
    <message>
        <source>unknown option %1 for %2</source>
        <translation>%2 没有选项 %1</translation>
    </message>
    <message>
        <source>--lang takes zh or en, not &quot;%1&quot;</source>
        <translation>--lang 只能是 zh 或 en，不能是“%1”</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;; %2</source>
        <translation>未知命令“%1”；%2</translation>
    </message>
    <message>
        <source>%1 line %2: %3</source>
        <translation>%1 第 %2 行：%3</translation>
    </message>
    <message>
        <source>is a folder</source>
        <translation>是一个文件夹</translation>
    </message>
    <message>
        <source>--box wants X,Y,W,H: four whole numbers of the image&apos;s pixels, X and Y at least 0, W and H above 0, not &quot;%1&quot;</source>
        <translation>--box 应为 X,Y,W,H：图片像素的四个整数，X 和 Y 不小于 0，W 和 H 大于 0，而不是“%1”</translation>
    </message>
    <message>
        <source>--box lies outside the image of %1 x %2 pixels</source>
        <translation>--box 在 %1 x %2 像素的图片之外</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 后须有一个值</translation>
    </message>
    <message>
        <source>export: left empty: %1 (binary or OLE data, or a type that is not read as text)</source>
        <translation>export：以下列留空：%1（二进制或 OLE 数据，或不能按文本读取的类型）</translation>
    </message>
    <message>
        <source>%1 is missing: it holds the password of data.kzx (DatabasePassword in section [Settings])</source>
        <translation>缺少 %1：data.kzx 的密码保存在其中（[Settings] 节的 DatabasePassword）</translation>
    </message>
    <message>
        <source>%1 has no password for data.kzx (DatabasePassword in section [Settings])</source>
        <translation>%1 中没有 data.kzx 的密码（[Settings] 节的 DatabasePassword）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number above 0</source>
        <translation>“%1”不是大于 0 的整数</translation>
    </message>
    <message>
        <source>the photo</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>%1 is not a PNG picture</source>
        <translation>%1 不是 PNG 图片</translation>
    </message>
    <message>
        <source>part %1 was changed meanwhile (now version %2); nothing was changed</source>
        <translation>元件 %1 已被另一处修改（现为第 %2 版）；未作任何改动</translation>
    </message>
    <message>
        <source>part %1 was removed meanwhile</source>
        <translation>元件 %1 已被另一处删除</translation>
    </message>
    <message>
        <source>there is no part %1 in %2</source>
        <translation>%2 中没有元件 %1</translation>
    </message>
    <message>
        <source>edit names no field to change</source>
        <translation>edit 没有指定要修改的字段</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>%1 more bad lines</source>
        <translation>另有 %1 行有错</translation>
    </message>
    <message>
        <source>%1: nothing imported; %2</source>
        <translation>%1：未导入任何元件；%2</translation>
    </message>
    <message>
        <source>dry run: %1 parts would be added, %2 identical to stored parts skipped; nothing stored</source>
        <translation>试运行：将添加 %1 个元件，跳过 %2 个与已存元件相同的行；未存入任何内容</translation>
    </message>
    <message>
        <source>%1 parts added, %2 identical to stored parts skipped</source>
        <translation>已添加 %1 个元件，跳过 %2 个与已存元件相同的行</translation>
    </message>
    <message>
        <source>not a body size: %1 (%2)</source>
        <translation>不是本体尺寸：%1（%2）</translation>
    </message>
    <message>
        <source>  package prints, as CSV, the rows of the package table for a package name or alias (letter case,
          blanks and dashes ignored) or for a measured body size in mm (&quot;2.9x1.3&quot;, either way round,
          within 0.15 mm or 8 %, whichever is larger)
</source>
        <translation>  package 以 CSV 打印封装表中与封装名称或别名（不分大小写，忽略空格和短横线）相符的行，
          或与量得的本体尺寸（毫米，如 &quot;2.9x1.3&quot;，长宽可互换，误差 0.15 mm 或 8 %，取较大者）相符的行
</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1：文件不存在</translation>
    </message>
    <message>
        <source>%1: not a readable video</source>
        <translation>%1：不是可读取的视频</translation>
    </message>
    <message>
        <source>this build of quorvel-db reads no videos</source>
        <translation>这个版本的 quorvel-db 不能读取视频</translation>
    </message>
    <message>
        <source>  pack    packs CSV files (UTF-8, header line) into a new Access-format data file, one table each;
          --encode also RC4-encodes its pages
  export  prints a table as CSV
  tables  lists the user tables, one a line
  query   prints, as CSV, the rows whose COLUMN matches PATTERN under the program&apos;s LIKE
          (% any run, _ one character, [abc] [a-z] [!abc] classes, letter case ignored)
  lookup  prints, as CSV best first, the components of DIR/data.kzx a possibly misread marking may
          stand for, with the rank of each: 1 the text itself, 2 and 3 one or two look-alike
          characters, 4 read upside down, 5 a plant or date letter or a date word beside the code
          left out, 6 the start of a code, 7 one character wrong, missing or extra;
          the password is DIR/settings.ini&apos;s
  decode  reads TEXT as a resistor, capacitor or inductor value code (a capacitor code with its
          tolerance letter, 103K; a value with a decimal point, 4.7k): kind, value and rule,
          tab-separated
  ocr     reads a part&apos;s marking from a photo: up to five readings best first, one a line,
          text&lt;TAB&gt;confidence (0 to 100)&lt;TAB&gt;turn (0, 90, 180 or 270 degrees clockwise); nothing
          when nothing was read; --box limits the reading to that rectangle of the image&apos;s pixels;
          --video reads a video file (H.264 in MP4, MJPEG in AVI ...) as the live view reads a camera:
          one line seconds&lt;TAB&gt;text&lt;TAB&gt;confidence each time the steady reading changes (the code
          that at least 3 of the last 5 frames read), nothing when none was steady
  mine    the user&apos;s own parts, in DIR&apos;s my-parts.sqlite (where the program keeps them for the
          application directory DIR) or in FILE:
            list           prints every part as CSV, id and version first
            add            adds a part from --code (required), --type, --function, --description,
                           --case, --maker, --pinout, --sch, --st, --note, --photo PNG; prints its id
            edit ID        changes the fields given (--no-photo drops the photo)
            remove ID      removes the part
            import CSV     adds the parts of a CSV file (the form pack reads, or export&apos;s), all or
                           none; rows identical to stored parts are skipped; --dry-run stores nothing
            export [CSV]   writes every field, photos included, as CSV (standard output without CSV)
          edit and remove with --version N change nothing if the part is no longer at version N

The password (at most 20 characters, letter case counts) comes from --password-file FILE (the
file&apos;s content, one trailing line break dropped), else from the environment variable
QUORVEL_DB_PASSWORD, never from a plain argument.
Exit status: 0 on success, 1 on any error (one line on standard error).
Language: --lang zh or --lang en, else the locale (LC_ALL, LC_MESSAGES, LANG): Chinese for zh_*,
English for any other.
</source>
        <translation>  pack    把 CSV 文件（UTF-8，首行为列名）打包成一个新的 Access 格式数据文件，每个文件一张表；
          --encode 另对其页面作 RC4 编码
  export  以 CSV 输出一张表
  tables  列出用户表，每行一个
  query   以 CSV 输出 COLUMN 按本程序的 LIKE 规则与 PATTERN 匹配的行
          （% 任意一串，_ 一个字符，[abc] [a-z] [!abc] 字符类，不分大小写）
  lookup  以 CSV 按匹配程度输出 DIR/data.kzx 中一个可能读错的代号可能指的元器件，并给出各自的等级：
          1 代号本身，2 和 3 一个或两个近似字符，4 倒置阅读，5 去掉代号旁的厂家或日期字母或日期码，
          6 代号开头，7 一个字符不同、缺少或多出；
          密码取自 DIR/settings.ini
  decode  把 TEXT 当作电阻、电容或电感的数值代码读出（电容代码可带容差字母，如 103K；
          数值可带小数点，如 4.7k）：类别、数值与规则，以制表符分隔
  ocr     从元件照片读出代号：最多五个结果，最可信的在前，每行一个，
          代号&lt;TAB&gt;可信度（0 到 100）&lt;TAB&gt;转角（顺时针 0、90、180 或 270 度）；
          什么也没读出时不输出；--box 只读图片中该矩形（像素）内的部分；
          --video 像实时画面读摄像头那样读视频文件（MP4 中的 H.264、AVI 中的 MJPEG 等）：
          稳定读数（最近 5 帧中至少 3 帧读出的代号）每变一次输出一行 秒数&lt;TAB&gt;代号&lt;TAB&gt;可信度；
          没有稳定读数时不输出
  mine    用户自己的元件，存于 DIR 的 my-parts.sqlite（程序为应用目录 DIR 保存它们的位置）
          或 FILE 中：
            list           以 CSV 输出全部元件，编号与版本在前
            add            按 --code（必需）、--type、--function、--description、--case、--maker、
                           --pinout、--sch、--st、--note、--photo PNG 添加一个元件；输出其编号
            edit ID        修改所给的字段（--no-photo 去掉照片）
            remove ID      删除该元件
            import CSV     添加 CSV 文件（pack 读取的格式，或 export 的输出）中的元件，全部或全不；
                           与已存元件相同的行跳过；--dry-run 不存入任何内容
            export [CSV]   以 CSV 写出全部字段，含照片（不给 CSV 时写到标准输出）
          edit 与 remove 加 --version N 时，若该元件已不在第 N 版则不作任何改动

密码（最多 20 个字符，区分大小写）取自 --password-file FILE（文件内容，去掉末尾的一个换行），
否则取自环境变量 QUORVEL_DB_PASSWORD，决不取自普通参数。
退出状态：成功为 0，任何错误为 1（标准错误输出上一行说明）。
语言：--lang zh 或 --lang en，否则按区域设置（LC_ALL、LC_MESSAGES、LANG）：zh_* 为中文，
其他为英文。
</translation>
    </message>
    <message>
        <source>%1; the answer is from the data files alone</source>
        <translation>%1；以下结果只来自数据文件</translation>
    </message>
    <message>
        <source>mine needs one of --dir DIR (the program&apos;s application directory), --file FILE or --server ADDRESS</source>
        <translation>mine 须有 --dir DIR（程序的应用目录）、--file FILE 或 --server ADDRESS，三者取一</translation>
    </message>
    <message>
        <source>--server takes a PostgreSQL address (postgresql://..., postgres://... or service=...), not %1</source>
        <translation>--server 须为 PostgreSQL 地址（postgresql://...、postgres://... 或 service=...），而不是 %1</translation>
    </message>
    <message>
        <source>init-server takes a PostgreSQL address (postgresql://..., postgres://... or service=...), not %1</source>
        <translation>init-server 须为 PostgreSQL 地址（postgresql://...、postgres://... 或 service=...），而不是 %1</translation>
    </message>
    <message>
        <source>the shared book at %1 is ready (schema %2); this user may only read it</source>
        <translation>共享元件库 %1 已就绪（结构版本 %2）；这个用户只能读取</translation>
    </message>
    <message>
        <source>the shared book at %1 is ready (schema %2)</source>
        <translation>共享元件库 %1 已就绪（结构版本 %2）</translation>
    </message>
    <message>
        <source>A workshop&apos;s shared book of parts: MyPartsDatabase=ADDRESS in DIR/settings.ini (section [Settings]) or mine
--server ADDRESS keeps the user&apos;s parts on a PostgreSQL server instead of my-parts.sqlite; ADDRESS is a
libpq URI (postgresql://user@host/db?sslmode=verify-full) or service=NAME. Its password goes in
~/.pgpass, PGPASSFILE or the service file, never in ADDRESS. mine init-server ADDRESS creates its
tables. With the server away, lookup answers from the data files and says so on standard error.
</source>
        <translation>车间共享元件库：DIR/settings.ini（[Settings] 节）中的 MyPartsDatabase=ADDRESS 或 mine --server ADDRESS
让用户的元件存放在 PostgreSQL 服务器上，而不是 my-parts.sqlite；ADDRESS 是 libpq 的 URI
（postgresql://user@host/db?sslmode=verify-full）或 service=NAME。密码写在 ~/.pgpass、PGPASSFILE
或服务文件里，绝不写在 ADDRESS 中。mine init-server ADDRESS 建立它的表。服务器连不上时，lookup
只用数据文件作答，并在标准错误上说明。
</translation>
    </message>
</context>
</TS>
