// The program's message boxes, behind one seam so tests see what would be shown without blocking.
// Every box takes the application title as its caption unless a caption is given.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Dialogs {

enum class Kind {
    Error,    // the standard error box: error icon, OK
    Message,  // plain message: no icon, OK
    Warning,  // warning icon, OK
    Question, // question icon, Yes/No, No the default
};

enum class Answer { Ok, Yes, No };

struct Request
{
    Kind kind = Kind::Message;
    QString caption;
    QString text;
    QWidget *owner = nullptr;
};

using Handler = std::function<Answer(const Request &)>;

// The application title: the caption of every box that is given none.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// Replaces the real boxes (tests); an empty handler restores them. Returns the previous handler.
Handler setHandler(Handler handler);

// Which file to read or to write, asked in the platform's file dialog; empty when the user cancels.
enum class FileMode { Open, Save };
using FileHandler = std::function<QString(FileMode mode, const QString &caption, const QString &filter)>;
// Replaces the real file dialog (tests); an empty handler restores it. Returns the previous handler.
FileHandler setFileHandler(FileHandler handler);
QString chooseFile(QWidget *owner, FileMode mode, const QString &caption, const QString &filter);

void errorBox(const QString &text);
void message(const QString &text);
void warning(QWidget *owner, const QString &caption, const QString &text);
Answer question(QWidget *owner, const QString &caption, const QString &text);

// Runs `step`; an exception that escapes it is shown in the standard error box, as the platform shows an
// exception that leaves an event handler. No exception may cross Qt's event loop. Returns false when one
// escaped.
bool reportExceptions(const std::function<void()> &step);

// The UTF-8 message of any exception in flight (std::exception's what(), or a generic text).
QString currentExceptionMessage();

} // namespace Dialogs
