<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BoundedImage</name>
    <message>
        <source>不是可读的图片：%1</source>
        <translation>not a readable image: %1</translation>
    </message>
    <message>
        <source>图片太大：%1 × %2 像素，最多读取 %3 百万像素</source>
        <translation>the picture is too large: %1 x %2 pixels, at most %3 megapixels are read</translation>
    </message>
    <message>
        <source>不是可读的图片：文件提前结束</source>
        <translation>not a readable image: the file ends early</translation>
    </message>
</context>
<context>
    <name>DataSet</name>
    <message>
        <source>文件在读取后已被替换，请重新查询。</source>
        <translation>The file was replaced after it was read; please search again.</translation>
    </message>
    <message>
        <source>连接字符串中没有指定数据提供程序。</source>
        <translation>The connection string names no data provider.</translation>
    </message>
    <message>
        <source>不支持的数据提供程序“%1”：只能打开 Access 格式的数据文件。</source>
        <translation>Unsupported data provider “%1”: only Access-format data files can be opened.</translation>
    </message>
    <message>
        <source>连接字符串中没有指定数据文件。</source>
        <translation>The connection string names no data file.</translation>
    </message>
    <message>
        <source>数据集已打开，不能更改连接字符串。</source>
        <translation>The data set is open; its connection string cannot be changed.</translation>
    </message>
    <message>
        <source>没有要执行的查询语句。</source>
        <translation>There is no statement to run.</translation>
    </message>
    <message>
        <source>查询参数“:%1”没有赋值。</source>
        <translation>The query parameter “:%1” has no value.</translation>
    </message>
    <message>
        <source>数据集没有连接字符串，无法打开。</source>
        <translation>The data set has no connection string and cannot be opened.</translation>
    </message>
    <message>
        <source>数据文件“%1”的表“%2”中没有名为“%3”的列。</source>
        <translation>The table “%2” of the data file “%1” has no column named “%3”.</translation>
    </message>
    <message>
        <source>没有要打开的表。</source>
        <translation>There is no table to open.</translation>
    </message>
    <message>
        <source>行号 %1 超出表的范围（共 %2 行）。</source>
        <translation>Row %1 is beyond the table (%2 rows).</translation>
    </message>
    <message>
        <source>附加列“%1”的值与行数不符。</source>
        <translation>The values of the added column “%1” do not match the number of rows.</translation>
    </message>
    <message>
        <source>数据集未打开。</source>
        <translation>The data set is not open.</translation>
    </message>
    <message>
        <source>行号 %1 超出结果的范围（共 %2 行）。</source>
        <translation>Row %1 is beyond the result (%2 rows).</translation>
    </message>
    <message>
        <source>数据集未打开，无法读取字段“%1”。</source>
        <translation>The data set is not open; the field “%1” cannot be read.</translation>
    </message>
    <message>
        <source>查询结果中没有字段“%1”。</source>
        <translation>The result has no field “%1”.</translation>
    </message>
    <message>
        <source>不支持的查询语句：“%1”。只能执行“select * from 表名”或“select * from 表名 where 列名 like :参数名”。</source>
        <translation>Unsupported statement: “%1”. Only “select * from TABLE” or “select * from TABLE where COLUMN like :PARAMETER” can be run.</translation>
    </message>
    <message>
        <source>无法打开数据文件“%1”：%2</source>
        <translation>Cannot open the data file “%1”: %2</translation>
    </message>
    <message>
        <source>文件不存在。</source>
        <translation>the file does not exist.</translation>
    </message>
    <message>
        <source>无法读取该文件。</source>
        <translation>the file cannot be read.</translation>
    </message>
    <message>
        <source>这不是 Access 格式的数据库文件。</source>
        <translation>this is not an Access-format database file.</translation>
    </message>
    <message>
        <source>文件的加密方式不受支持。</source>
        <translation>the file&apos;s encryption is not supported.</translation>
    </message>
    <message>
        <source>数据库密码错误。</source>
        <translation>the database password is wrong.</translation>
    </message>
    <message>
        <source>文件已损坏（第 %1 页）。</source>
        <translation>the file is damaged (page %1).</translation>
    </message>
    <message>
        <source>文件过大，超出本程序能读取的上限。</source>
        <translation>the file is larger than this program can read.</translation>
    </message>
    <message>
        <source>数据文件“%1”中没有名为“%2”的表。</source>
        <translation>The data file “%1” has no table named “%2”.</translation>
    </message>
    <message>
        <source>文件无法读取。</source>
        <translation>the file cannot be read.</translation>
    </message>
</context>
<context>
    <name>Details</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>发生查询错误！错误原因：%1<byte value="xd"/>
请将该错误发送此邮箱: %2</source>
        <translation>A search error occurred! Reason: %1<byte value="xd"/>
Please send this error to: %2</translation>
    </message>
    <message>
        <source>点击可打开元器件生产厂家网址<byte value="xd"/>
%1</source>
        <translation>Click to open the manufacturer&apos;s website<byte value="xd"/>
%1</translation>
    </message>
    <message numerus="yes">
        <source>元器件详细信息-当前 %n 条数据</source>
        <translation>
            <numerusform>Component details - %n row</numerusform>
            <numerusform>Component details - %n rows</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>InfoFile</name>
    <message>
        <source>无法创建文件“%1”。%2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
</context>
<context>
    <name>LiveView</name>
    <message>
        <source>分辨率：超过200万像素只会让识别变慢</source>
        <translation>Resolution: more than 2 megapixels only slows reading down</translation>
    </message>
    <message>
        <source>实时识别</source>
        <translation>Live reading</translation>
    </message>
    <message>
        <source>打开摄像头或显微镜，边看边识别</source>
        <translation>Opens the camera or microscope and reads while you look</translation>
    </message>
    <message>
        <source>定格</source>
        <translation>Freeze</translation>
    </message>
    <message>
        <source>按空格键把当前画面定格为照片，再按空格键回到实时画面</source>
        <translation>Space freezes the current picture as a photo; Space again returns to the live picture</translation>
    </message>
    <message>
        <source>照片识别不可用：%1</source>
        <translation>Photo reading is not available: %1</translation>
    </message>
    <message>
        <source>没有摄像头</source>
        <translation>No camera</translation>
    </message>
    <message>
        <source>没有找到摄像头或USB显微镜。插上后会出现在这里。</source>
        <translation>No camera or USB microscope was found. Once plugged in, it appears here.</translation>
    </message>
    <message>
        <source>摄像头设备没有读取权限：请把当前用户加入“%1”组，然后重新登录。</source>
        <translation>The camera device cannot be read: add your user to the group &quot;%1&quot;, then log in again.</translation>
    </message>
    <message>
        <source>选择摄像头或USB显微镜</source>
        <translation>Choose the camera or USB microscope</translation>
    </message>
    <message>
        <source>实时识别：对准贴片上的字符并调好焦距，可以用鼠标框选字符。按空格键定格。</source>
        <translation>Live reading: aim at the characters on the part and set the focus; you may drag a box around them. Space freezes the picture.</translation>
    </message>
    <message>
        <source>稳定读数 %1。双击或按回车键智能查找；按空格键定格。</source>
        <translation>Steady reading %1. Double-click or press Enter for a smart search; Space freezes the picture.</translation>
    </message>
    <message>
        <source>摄像头无法使用：它已断开，或正被其他程序占用。插好或关闭其他程序后，再点“实时识别”。</source>
        <translation>The camera cannot be used: it was unplugged or another program is using it. Plug it in or close the other program, then press &quot;Live reading&quot; again.</translation>
    </message>
</context>
<context>
    <name>MarkingReader</name>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>是文件夹，不是图片</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>无法加载文字识别引擎或其英文模型（tesseract-ocr-eng）</source>
        <translation>the text recognition engine or its English model (tesseract-ocr-eng) cannot be loaded</translation>
    </message>
</context>
<context>
    <name>MyParts</name>
    <message>
        <source>元件代码不能为空</source>
        <translation>The code must not be empty</translation>
    </message>
    <message>
        <source>%1 超过 %2 个字符</source>
        <translation>%1 is longer than %2 characters</translation>
    </message>
    <message>
        <source>照片超过 %1 KB</source>
        <translation>The photo is larger than %1 KB</translation>
    </message>
    <message>
        <source>磁盘已满，改动没有保存</source>
        <translation>the disk is full; the change was not saved</translation>
    </message>
    <message>
        <source>无法打开或创建（所在文件夹不存在、不可写或无权访问）</source>
        <translation>cannot be opened or created (its folder is missing, not writable or not accessible)</translation>
    </message>
    <message>
        <source>文件或所在文件夹只读，不能修改</source>
        <translation>the file or its folder is read-only; nothing can be changed</translation>
    </message>
    <message>
        <source>不是数据库文件，或文件已损坏</source>
        <translation>not a database file, or the file is damaged</translation>
    </message>
    <message>
        <source>文件已损坏</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>另一个程序占用文件过久，请稍后再试</source>
        <translation>another program has kept the file busy too long; try again later</translation>
    </message>
    <message>
        <source>没有访问权限</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>读写出错</source>
        <translation>a read or write failed</translation>
    </message>
    <message>
        <source>内存不足</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>数据库出错：%1</source>
        <translation>database error: %1</translation>
    </message>
    <message>
        <source>我的元件文件 %1：%2</source>
        <translation>My parts file %1: %2</translation>
    </message>
    <message>
        <source>我的元件文件 %1：这里是一个文件夹，不是文件</source>
        <translation>My parts file %1: a folder stands there, not a file</translation>
    </message>
    <message>
        <source>我的元件文件 %1：由更新版本的程序写入，本版本不能使用</source>
        <translation>My parts file %1: written by a newer version of the program, which this version cannot use</translation>
    </message>
    <message>
        <source>我的元件文件 %1：不是本程序的文件，没有改动它</source>
        <translation>My parts file %1: not a file of this program; it was left unchanged</translation>
    </message>
    <message>
        <source>第 %1 个元件（%2）：%3</source>
        <translation>part %1 (%2): %3</translation>
    </message>
    <message>
        <source>表头中的列 &quot;%1&quot; 不是元件的字段</source>
        <translation>the header&apos;s column &quot;%1&quot; is not a field of a part</translation>
    </message>
    <message>
        <source>表头中的列 &quot;%1&quot; 出现了两次</source>
        <translation>the header names the column &quot;%1&quot; twice</translation>
    </message>
    <message>
        <source>表头缺少列 &quot;%1&quot;</source>
        <translation>the header lacks the column &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Origin 应为 typed、photo 或 import，不是 &quot;%1&quot;</source>
        <translation>Origin must be typed, photo or import, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 不是 ISO 8601 时间：&quot;%2&quot;</source>
        <translation>%1 is not an ISO 8601 time: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Photo 不是 base64 编码的 PNG 图片</source>
        <translation>Photo is not a PNG picture in base64</translation>
    </message>
    <message>
        <source>我的元件</source>
        <translation>My parts</translation>
    </message>
    <message>
        <source>我的元件（%1）</source>
        <translation>My parts (%1)</translation>
    </message>
    <message>
        <source>我的元件</source>
        <comment>the mark of one row</comment>
        <translation>My part</translation>
    </message>
    <message>
        <source>把“%1”添加到我的元件…</source>
        <translation>Add “%1” to my parts…</translation>
    </message>
    <message>
        <source>添加到我的元件…</source>
        <translation>Add to my parts…</translation>
    </message>
    <message>
        <source>编辑…</source>
        <translation>Edit…</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Remove…</translation>
    </message>
    <message>
        <source>这个元件已被另一处删除，没有保存。</source>
        <translation>This part was removed elsewhere; nothing was saved.</translation>
    </message>
    <message>
        <source>这个元件已被另一处修改，没有保存；请重新打开后再改。</source>
        <translation>This part was changed elsewhere; nothing was saved. Open it again to edit it.</translation>
    </message>
    <message>
        <source>删除我的元件“%1”？</source>
        <translation>Remove my part “%1”?</translation>
    </message>
    <message>
        <source>删除我的元件“%1”（%2）？</source>
        <translation>Remove my part “%1” (%2)?</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv);;所有文件 (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>另有 %1 行有错</source>
        <translation>%1 more bad lines</translation>
    </message>
    <message>
        <source>导入我的元件</source>
        <translation>Import my parts</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 有错，没有导入任何元件：
%2</source>
        <translation>%1 has errors; nothing was imported:
%2</translation>
    </message>
    <message>
        <source>已添加 %1 个元件，跳过 %2 个与已有元件相同的元件。</source>
        <translation>%1 parts added, %2 identical to stored parts skipped.</translation>
    </message>
    <message>
        <source>导出我的元件</source>
        <translation>Export my parts</translation>
    </message>
    <message>
        <source>MyPartsDatabase 的值 %1 不是 PostgreSQL 地址（应为 postgresql://…、postgres://… 或 service=…）</source>
        <translation>MyPartsDatabase value %1 is not a PostgreSQL address (postgresql://…, postgres://… or service=…)</translation>
    </message>
    <message>
        <source>共享元件库 %1 连接不上：%2</source>
        <translation>Cannot reach the shared parts book %1: %2</translation>
    </message>
    <message>
        <source>共享元件库 %1 连接中断：%2</source>
        <translation>The connection to the shared parts book %1 was lost: %2</translation>
    </message>
    <message>
        <source>共享元件库 %1 出错：%2</source>
        <translation>The shared parts book %1 reported an error: %2</translation>
    </message>
    <message>
        <source>共享元件库的地址 %1 里写有密码：密码不能写在地址里，请写在 ~/.pgpass（或 PGPASSFILE 指定的文件）或 libpq 的服务文件（~/.pg_service.conf 或 PGSERVICEFILE）里</source>
        <translation>The address of the shared parts book %1 holds a password: a password never goes in the address; put it in ~/.pgpass (or the file PGPASSFILE names) or in libpq&apos;s service file (~/.pg_service.conf or PGSERVICEFILE)</translation>
    </message>
    <message>
        <source>共享元件库 %1 只读：这个用户没有修改的权限</source>
        <translation>The shared parts book %1 is read-only: this user has no right to change it</translation>
    </message>
    <message>
        <source>共享元件库 %1 还没有建好元件表，这个用户也无权建立：请由有权限的用户运行 quorvel-db mine init-server</source>
        <translation>The shared parts book %1 has no parts tables yet, and this user may not create them: have a user who may run quorvel-db mine init-server</translation>
    </message>
    <message>
        <source>共享元件库 %1 由更新版本的程序建立（结构版本 %2），本版本不能使用</source>
        <translation>The shared parts book %1 was set up by a newer version of the program (schema %2); this version cannot use it</translation>
    </message>
    <message>
        <source>共享元件库只读：这个用户只能查看，不能修改</source>
        <translation>The shared parts book is read-only: this user may look but not change</translation>
    </message>
    <message>
        <source>共享元件库 %1 %2 秒没有回答，连接已放弃</source>
        <translation>The shared parts book %1 did not answer for %2 s; the connection was given up</translation>
    </message>
</context>
<context>
    <name>MyPartsWindow</name>
    <message>
        <source>代号</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>参数描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>封装</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>生产厂家</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>引脚代号</source>
        <translation>Pinout</translation>
    </message>
    <message>
        <source>原理图</source>
        <translation>Schematic</translation>
    </message>
    <message>
        <source>封装图</source>
        <translation>Case drawing</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>我的元件</source>
        <translation>My parts</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>添加…</source>
        <translation>Add…</translation>
    </message>
    <message>
        <source>编辑…</source>
        <translation>Edit…</translation>
    </message>
    <message>
        <source>删除…</source>
        <translation>Remove…</translation>
    </message>
    <message>
        <source>导入CSV…</source>
        <translation>Import CSV…</translation>
    </message>
    <message>
        <source>导出CSV…</source>
        <translation>Export CSV…</translation>
    </message>
</context>
<context>
    <name>Narrowing</name>
    <message>
        <source>尺寸 %1 无效：%2，未用于筛选</source>
        <translation>size %1 refused: %2; not used to narrow</translation>
    </message>
    <message>
        <source>尺寸 %1 → 没有这样大小的封装</source>
        <translation>size %1 → no package of that size</translation>
    </message>
    <message>
        <source>尺寸 %1 → %2</source>
        <translation>size %1 → %2</translation>
    </message>
    <message>
        <source>封装 %1</source>
        <translation>package %1</translation>
    </message>
    <message>
        <source>厂家 %1</source>
        <translation>maker %1</translation>
    </message>
    <message>
        <source> …… 另 %1 项</source>
        <translation> … %1 more</translation>
    </message>
    <message>
        <source>只有前 %1 个词用于筛选</source>
        <translation>only the first %1 words narrow</translation>
    </message>
    <message>
        <source>%1 → “%2”筛去了剩下的全部元器件</source>
        <translation>%1 → “%2” left no component</translation>
    </message>
</context>
<context>
    <name>Packages</name>
    <message>
        <source>缺少%1</source>
        <translation>no %1</translation>
    </message>
    <message>
        <source>%1“%2”不是毫米数</source>
        <translation>%1 “%2” is not a number of millimetres</translation>
    </message>
    <message>
        <source>%1必须大于 0</source>
        <translation>%1 must be more than 0</translation>
    </message>
    <message>
        <source>%1超过 %2 mm</source>
        <translation>%1 is over %2 mm</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>length</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>width</translation>
    </message>
    <message>
        <source>封装表第 %1 行：%2</source>
        <translation>package table, line %1: %2</translation>
    </message>
    <message>
        <source>表头不对</source>
        <translation>wrong header</translation>
    </message>
    <message>
        <source>应有 7 个字段，不加引号</source>
        <translation>7 fields expected, without quotes</translation>
    </message>
    <message>
        <source>名称、尺寸或引脚数不对</source>
        <translation>bad name, size or pin count</translation>
    </message>
    <message>
        <source>名称“%1”重复</source>
        <translation>name “%1” given twice</translation>
    </message>
</context>
<context>
    <name>PartDialog</name>
    <message>
        <source>代号</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>参数描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>封装</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>生产厂家</source>
        <translation>Maker</translation>
    </message>
    <message>
        <source>引脚代号</source>
        <translation>Pinout</translation>
    </message>
    <message>
        <source>原理图</source>
        <translation>Schematic</translation>
    </message>
    <message>
        <source>封装图</source>
        <translation>Case drawing</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>添加我的元件</source>
        <translation>Add my part</translation>
    </message>
    <message>
        <source>编辑我的元件</source>
        <translation>Edit my part</translation>
    </message>
    <message>
        <source>没有保存：%1</source>
        <translation>Not saved: %1</translation>
    </message>
</context>
<context>
    <name>PhotoWindow</name>
    <message>
        <source>从照片识别贴片代号</source>
        <translation>Read the marking from a photo</translation>
    </message>
    <message>
        <source>%1    可信度 %2%</source>
        <translation>%1    confidence %2%</translation>
    </message>
    <message>
        <source>照片识别</source>
        <translation>Photo reading</translation>
    </message>
    <message>
        <source>打开照片…</source>
        <translation>Open photo…</translation>
    </message>
    <message>
        <source>向左转</source>
        <translation>Turn left</translation>
    </message>
    <message>
        <source>逆时针转90度</source>
        <translation>Turn 90 degrees anticlockwise</translation>
    </message>
    <message>
        <source>向右转</source>
        <translation>Turn right</translation>
    </message>
    <message>
        <source>顺时针转90度</source>
        <translation>Turn 90 degrees clockwise</translation>
    </message>
    <message>
        <source>拖动鼠标框选贴片上的字符，只识别框内部分；单击一个元件，识别离单击处最近的字符</source>
        <translation>Drag a box around the characters on the part to read only inside it; click a part to read the characters nearest the click</translation>
    </message>
    <message>
        <source>双击或按回车键，用这个代号智能查找</source>
        <translation>Double-click or press Enter to run the smart search on this code</translation>
    </message>
    <message>
        <source>把贴片的照片拖到这里，或按 Ctrl+V 粘贴，或点击“打开照片…”。</source>
        <translation>Drop a photo of the part here, paste it with Ctrl+V, or click “Open photo…”.</translation>
    </message>
    <message>
        <source>无法读取这张图片：%1</source>
        <translation>Cannot read this picture: %1</translation>
    </message>
    <message>
        <source>打开照片</source>
        <translation>Open photo</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp);;所有文件 (*)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp);;All files (*)</translation>
    </message>
    <message>
        <source>正在识别…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>正在识别框内部分…</source>
        <translation>Reading inside the box…</translation>
    </message>
    <message>
        <source>照片识别不可用：%1</source>
        <translation>Photo reading is not available: %1</translation>
    </message>
    <message>
        <source>没有识别出代号。请用鼠标框选贴片上的字符再试，或换一张更清晰的照片。</source>
        <translation>No code was read. Drag a box around the characters on the part and try again, or use a sharper photo.</translation>
    </message>
    <message>
        <source>双击一个结果或按回车键，用它按代号智能查找。</source>
        <translation>Double-click a result or press Enter to run the smart search on it.</translation>
    </message>
    <message>
        <source>%1    可信度 %2%    日期码 %3</source>
        <translation>%1    confidence %2%    date code %3</translation>
    </message>
    <message>
        <source>作为我的元件添加…</source>
        <translation>Add as my part…</translation>
    </message>
</context>
<context>
    <name>ResultActions</name>
    <message>
        <source>复制代码</source>
        <translation>Copy code</translation>
    </message>
    <message>
        <source>复制型号</source>
        <translation>Copy type</translation>
    </message>
    <message>
        <source>复制整行</source>
        <translation>Copy row</translation>
    </message>
    <message>
        <source>导出为 CSV 文件…</source>
        <translation>Export as CSV…</translation>
    </message>
    <message>
        <source>在网上搜索数据手册</source>
        <translation>Search the web for the datasheet</translation>
    </message>
    <message>
        <source>导出查询结果</source>
        <translation>Export the result</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
</context>
<context>
    <name>ResultText</name>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>请输入要查询元器件关键字！</source>
        <translation>Please enter a keyword to search for!</translation>
    </message>
    <message>
        <source>正在加载数据，请稍后......</source>
        <translation>Loading data, please wait......</translation>
    </message>
    <message>
        <source>1、按贴片代号查找</source>
        <translation>1. By SMD code</translation>
    </message>
    <message>
        <source>2、按元件类型查找</source>
        <translation>2. By part type</translation>
    </message>
    <message>
        <source>3、按元件功能查找</source>
        <translation>3. By function</translation>
    </message>
    <message>
        <source>4、按元件封装查找</source>
        <translation>4. By package</translation>
    </message>
    <message>
        <source>5、按生产厂家查找</source>
        <translation>5. By manufacturer</translation>
    </message>
    <message>
        <source>6、按参数模糊查找</source>
        <translation>6. In the description</translation>
    </message>
</context>
<context>
    <name>SearchHistoryMenu</name>
    <message>
        <source>查询记录 (Alt+↓)</source>
        <translation>Past searches (Alt+↓)</translation>
    </message>
    <message>
        <source>记住查询记录</source>
        <translation>Remember searches</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>Quorvel 贴片元器件代码查询：输入印在元件上的贴片代码，即可查到型号、功能、封装与引脚定义</source>
        <translation>Quorvel SMD code lookup: type the code printed on a component to see its type, function, package and pin-out</translation>
    </message>
</context>
<context>
    <name>SmartSearch</name>
    <message>
        <source>7、按代号智能查找</source>
        <translation>7. Smart code search</translation>
    </message>
    <message>
        <source>匹配方式</source>
        <translation>Match</translation>
    </message>
    <message>
        <source>完全一致</source>
        <translation>exact</translation>
    </message>
    <message>
        <source>倒置阅读</source>
        <translation>upside down</translation>
    </message>
    <message>
        <source>代号开头相同</source>
        <translation>code starts alike</translation>
    </message>
    <message>
        <source>超过%1个字符：智能查找只找完全一致和开头相同的代号</source>
        <translation>More than %1 characters: the smart search finds only exact codes and codes that start alike</translation>
    </message>
    <message>
        <source>少一个字符</source>
        <translation>one character missing</translation>
    </message>
    <message>
        <source>近似字符 %1</source>
        <translation>look-alike %1</translation>
    </message>
    <message>
        <source>去掉字符 %1</source>
        <translation>without %1</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>一个字符不同 %1</source>
        <translation>one character differs %1</translation>
    </message>
    <message>
        <source>多一个字符 %1</source>
        <translation>one character extra %1</translation>
    </message>
</context>
<context>
    <name>Tlogoin</name>
    <message>
        <source>贴片元器件代码查询</source>
        <translation>SMD component code lookup</translation>
    </message>
</context>
<context>
    <name>Tmainf</name>
    <message>
        <source>贴片器件代码:</source>
        <translation>SMD code:</translation>
    </message>
    <message>
        <source>元器件型号:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>元器件功能:</source>
        <translation>Function:</translation>
    </message>
    <message>
        <source>元器件封装:</source>
        <translation>Package:</translation>
    </message>
    <message>
        <source>生产厂家信息:</source>
        <translation>Manufacturer:</translation>
    </message>
    <message>
        <source>生产厂家网址:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>参数描述:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>元器件搜索</source>
        <translation>Component search</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>全部数据</source>
        <translation>All data</translation>
    </message>
    <message>
        <source>封装及引脚功能</source>
        <translation>Package, pins</translation>
    </message>
    <message>
        <source>元器件代码</source>
        <translation>SMD code</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>封装</source>
        <translation>Package</translation>
    </message>
    <message>
        <source>生产厂家</source>
        <translation>Maker</translation>
    </message>
</context>
<context>
    <name>Ttipf</name>
    <message>
        <source>提示窗口</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Tudata</name>
    <message>
        <source>PIN%1：</source>
        <translation>PIN%1: </translation>
    </message>
    <message>
        <source>CODE：%1</source>
        <translation>CODE: %1</translation>
    </message>
    <message>
        <source>TYPE：%1</source>
        <translation>TYPE: %1</translation>
    </message>
    <message>
        <source>封装及引脚功能</source>
        <translation>Package and pin functions</translation>
    </message>
</context>
<context>
    <name>ValueCode</name>
    <message>
        <source>零欧跳线</source>
        <translation>zero-ohm jumper</translation>
    </message>
    <message>
        <source>3位数字代码</source>
        <translation>3-digit code</translation>
    </message>
    <message>
        <source>4位数字代码</source>
        <translation>4-digit code</translation>
    </message>
    <message>
        <source>3位数字加容差字母</source>
        <translation>3 digits and tolerance letter</translation>
    </message>
    <message>
        <source>m毫欧小数点代码</source>
        <translation>m milliohm point code</translation>
    </message>
    <message>
        <source>R/K/M小数点代码</source>
        <translation>R/K/M point code</translation>
    </message>
    <message>
        <source>EIA-96代码</source>
        <translation>EIA-96 code</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>p/n/µ小数点代码</source>
        <translation>p/n/µ point code</translation>
    </message>
    <message>
        <source>N纳亨小数点代码</source>
        <translation>N nanohenry point code</translation>
    </message>
    <message>
        <source>小数点加单位字母</source>
        <translation>decimal point and unit letter</translation>
    </message>
    <message>
        <source>EIA-198代码</source>
        <translation>EIA-198 code</translation>
    </message>
    <message>
        <source>贴片电阻 %1</source>
        <translation>SMD resistor %1</translation>
    </message>
    <message>
        <source>贴片电容 %1</source>
        <translation>SMD capacitor %1</translation>
    </message>
    <message>
        <source>贴片电感 %1</source>
        <translation>SMD inductor %1</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>VersionCheck</name>
    <message>
        <source>系统提示</source>
        <translation>System notice</translation>
    </message>
    <message>
        <source>发现新版本程序文件！现在就去升级吗？</source>
        <translation>A new version of the program is available! Upgrade now?</translation>
    </message>
</context>
</TS>
