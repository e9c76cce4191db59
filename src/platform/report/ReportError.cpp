/*
 * Builds the messages of report failures for the user and keeps a UTF-8 copy for what(). For a
 * file failure it inspects the path with QFileInfo after the fact and picks the first reason that
 * matches, with a general read or write error when none does.
 */
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The writers of the several formats report their failures in their own
// (English) words, if at all; the file system tells the reason in the same
// way for all of them.
QString writeProblem(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QFileInfo folder(file.absolutePath());
    // The order matters: a name that is a folder comes first, then whether the parent folder
    // exists, is a folder and is writable, so the message names the first cause found.
    if (file.isDir())
        return QStringLiteral("il nome indica una cartella");
    if (!folder.exists())
        return QStringLiteral("la cartella %1 non esiste").arg(shown(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 non è una cartella").arg(shown(folder.filePath()));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("il file è protetto dalla scrittura");
    if (!folder.isWritable())
        return QStringLiteral("non è permesso scrivere nella cartella %1").arg(shown(folder.filePath()));
    // Every check on the file system passed, so no cause can be named from here.
    return QStringLiteral("errore di scrittura (il disco potrebbe essere pieno o non disponibile)");
}

QString readProblem(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists())
        return QStringLiteral("il file non esiste");
    if (file.isDir())
        return QStringLiteral("il nome indica una cartella");
    if (!file.isReadable())
        return QStringLiteral("non è permesso leggerlo");
    return QStringLiteral("errore di lettura");
}

} // namespace

// what() returns a pointer into m_utf8, so the converted bytes are made once here and kept as long
// as the error lives.
ReportError::ReportError(const QString &message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

ReportError ReportError::cannotWrite(const QString &fileName)
{
    return ReportError(QStringLiteral("Impossibile scrivere il file %1: %2.").arg(shown(fileName), writeProblem(fileName)));
}

ReportError ReportError::cannotRead(const QString &fileName)
{
    return ReportError(QStringLiteral("Impossibile leggere il file %1: %2.").arg(shown(fileName), readProblem(fileName)));
}
