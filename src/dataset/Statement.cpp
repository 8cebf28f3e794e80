#include "Statement.h"

#include "DataSetError.h"

#include <QCoreApplication>
#include <QList>

namespace dataset {

namespace {

struct Token
{
    enum Kind { Word, Bracketed, Star, Parameter, Semicolon } kind;
    QString text;
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

[[noreturn]] void refuse(const QString &text)
{
    throw DataSetError(
        QCoreApplication::translate(
            "DataSet", "不支持的查询语句：“%1”。只能执行“select * from 表名”或“select * from 表名 where 列名 "
                       "like :参数名”。")
            .arg(text.simplified()));
}

QList<Token> tokenize(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'*') {
            tokens.push_back({Token::Star, {}});
            ++i;
        } else if (c == u';') {
            tokens.push_back({Token::Semicolon, {}});
            ++i;
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0 || close == i + 1)
                refuse(text);
            tokens.push_back({Token::Bracketed, text.mid(i + 1, close - i - 1)});
            i = close + 1;
        } else if (c == u':') {
            qsizetype end = i + 1;
            if (end >= n || !isWordStart(text[end]))
                refuse(text);
            while (end < n && isWordChar(text[end]))
                ++end;
            tokens.push_back({Token::Parameter, text.mid(i + 1, end - i - 1)});
            i = end;
        } else if (isWordStart(c)) {
            qsizetype end = i;
            while (end < n && isWordChar(text[end]))
                ++end;
            tokens.push_back({Token::Word, text.mid(i, end - i)});
            i = end;
        } else {
            refuse(text);
        }
    }
    return tokens;
}

} // namespace

Statement parseStatement(const QString &text)
{
    QList<Token> tokens = tokenize(text);
    if (!tokens.isEmpty() && tokens.back().kind == Token::Semicolon)
        tokens.pop_back();

    qsizetype at = 0;
    const auto keyword = [&](QStringView word) {
        if (at < tokens.size() && tokens[at].kind == Token::Word &&
            tokens[at].text.compare(word, Qt::CaseInsensitive) == 0) {
            ++at;
            return true;
        }
        return false;
    };
    const auto name = [&](QString &out) {
        if (at < tokens.size() && (tokens[at].kind == Token::Word || tokens[at].kind == Token::Bracketed)) {
            out = tokens[at++].text;
            return true;
        }
        return false;
    };

    Statement statement;
    if (!keyword(u"select") || at >= tokens.size() || tokens[at++].kind != Token::Star || !keyword(u"from") ||
        !name(statement.table))
        refuse(text);
    if (at == tokens.size())
        return statement;
    if (!keyword(u"where") || !name(statement.column) || !keyword(u"like") || at >= tokens.size() ||
        tokens[at].kind != Token::Parameter)
        refuse(text);
    statement.parameter = tokens[at++].text;
    if (at != tokens.size())
        refuse(text);
    return statement;
}

} // namespace dataset
