#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace sys {

// Opens a document (a local path) or a web address with the program the
// desktop associates with it and returns at once; true when the desktop
// accepted it. An address written without a scheme ("www.example.org") is
// taken as a web address.
bool ShellOpenDocument(const QString &document);

// What ShellOpenDocument turns the text into.
QUrl documentUrl(const QString &document);

// The routine that hands a URL to the desktop. Tests install one that
// records instead of starting programs; an empty function restores the
// desktop's. Returns the one it replaces.
using DocumentOpener = std::function<bool(const QUrl &)>;
DocumentOpener setDocumentOpener(DocumentOpener opener);

} // namespace sys
