#include "app/preview/status_text.h"

#include <QLabel>

namespace monit12 {

QLabel *statusLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The texts quote data and report files, which may hold anything, markup included.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setStatusText(QLabel *label, const QString &text)
{
    QString shown = text.section(QLatin1Char('\n'), 0, 0);
    if (shown.size() > kStatusTextChars) {
        shown = shown.left(kStatusTextChars - 1);
        // Never half a character.
        if (shown.back().isHighSurrogate())
            shown.chop(1);
    }
    if (shown != text)
        shown += QChar(0x2026);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

} // namespace monit12
