#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every failure the report engine raises: a template it cannot read, a
// dataset or column a template names that is not there, a file it cannot
// write or read.
class ReportError : public std::exception
{
public:
    explicit ReportError(const QString &message);

    // A file that could not be written or read, with the reason as the
    // file system shows it, in words for the user.
    static ReportError cannotWrite(const QString &fileName);
    static ReportError cannotRead(const QString &fileName);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
