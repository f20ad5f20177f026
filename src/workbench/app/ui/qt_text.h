// Between the application code page and the toolkit's texts.
#pragma once

#include "langres/langres.h"

#include <QString>

namespace workbench {

QString toQt(std::string_view text);
std::string fromQt(const QString& text);
/// A text of the language resource.
QString qtText(langres::TextId id);
/// The text of a button or menu entry as the title of the window that it opens: without its mnemonic and ellipsis.
QString qtCaption(langres::TextId id);
/// The words that refuse a name with a letter that the application code page lacks, naming the first such letter, so
/// that no name is stored with a '?' in its place; empty for a name that the code page holds whole.
QString refusalOfLostLetter(const QString& name);
/// The same for a comment, which would lose the letter as a name does.
QString refusalOfLostLetterInComment(const QString& comment);

} // namespace workbench
