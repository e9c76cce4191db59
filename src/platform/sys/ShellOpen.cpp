/*
 * Turns a path or address into a URL and hands it to the desktop, or to an opener that a test
 * installed in a function-local static.
 */
#include "ShellOpen.h"

#include <QDesktopServices>

namespace sys {

namespace {

DocumentOpener &currentOpener()
{
    static DocumentOpener opener;
    return opener;
}

} // namespace

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

QUrl documentUrl(const QString &document)
{
    // Absolute paths become file URLs, "www.x.org" an http address.
    return QUrl::fromUserInput(document);
}

bool ShellOpenDocument(const QString &document)
{
    const QUrl url = documentUrl(document);
    // An invalid URL is refused before any opener sees it.
    if (!url.isValid())
        return false;
    // An empty function tests false, so the desktop's own handler is used.
    if (const DocumentOpener &opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace sys
