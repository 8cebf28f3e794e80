#include "Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace Dialogs {
namespace {

Handler &installedHandler()
{
    static Handler handler;
    return handler;
}

Answer showReal(const Request &request)
{
    QMessageBox box(request.owner);
    box.setWindowTitle(request.caption);
    // Texts carry values from files, the network and the user: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    switch (request.kind) {
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Message:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    const int result = box.exec();
    if (request.kind != Kind::Question)
        return Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString &title()
{
    static QString text;
    return text;
}

Answer show(Request request)
{
    if (request.caption.isNull())
        request.caption = applicationTitle();
    if (installedHandler())
        return installedHandler()(request);
    return showReal(request);
}

} // namespace

void setApplicationTitle(const QString &text)
{
    title() = text;
}

QString applicationTitle()
{
    return title().isNull() ? QCoreApplication::applicationName() : title();
}

FileHandler &installedFileHandler()
{
    static FileHandler handler;
    return handler;
}

FileHandler setFileHandler(FileHandler handler)
{
    FileHandler previous = std::move(installedFileHandler());
    installedFileHandler() = std::move(handler);
    return previous;
}

QString chooseFile(QWidget *owner, FileMode mode, const QString &caption, const QString &filter)
{
    if (const FileHandler &handler = installedFileHandler())
        return handler(mode, caption, filter);
    return mode == FileMode::Open ? QFileDialog::getOpenFileName(owner, caption, QString(), filter)
                                  : QFileDialog::getSaveFileName(owner, caption, QString(), filter);
}

Handler setHandler(Handler handler)
{
    Handler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

void errorBox(const QString &text)
{
    show({Kind::Error, QString(), text, nullptr});
}

void message(const QString &text)
{
    show({Kind::Message, QString(), text, nullptr});
}

void warning(QWidget *owner, const QString &caption, const QString &text)
{
    show({Kind::Warning, caption, text, owner});
}

Answer question(QWidget *owner, const QString &caption, const QString &text)
{
    return show({Kind::Question, caption, text, owner});
}

QString currentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("Dialogs", "未知错误");
    }
}

bool reportExceptions(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (...) {
        errorBox(currentExceptionMessage());
        return false;
    }
}

} // namespace Dialogs
