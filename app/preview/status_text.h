// What the preview's status bar shows: plain text, one line, of bounded length.
#pragma once

class QLabel;
class QString;
class QWidget;

namespace monit12 {

// The most characters a status text shows; the rest is in the label's tooltip.
constexpr int kStatusTextChars = 160;

// A status bar label named `name` that never reads its text as markup.
QLabel *statusLabel(QWidget *parent, const char *name);

// Shows the text's first line, cut to kStatusTextChars; a text cut short is whole in the tooltip.
void setStatusText(QLabel *label, const QString &text);

} // namespace monit12
