/*
 * Builds every modal box the program shows, captioned with the application name and showing its
 * text as plain text; error boxes pass their text through errorBoxText first.
 */
#include "app/dialogs/message_boxes.h"

#include "app/common/message_texts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace monit12 {

namespace {

void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::NoButton, parent);
    // The text may quote a field of the data file: never read it as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape presses OK too, so closing the box in any way just acknowledges it.
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

bool askToGoOn(QWidget *parent, const QString &text, const QString &goOn)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text,
        QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *proceed = box.addButton(goOn, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Escape clicks Annulla, so anything but the goOn button counts as a refusal.
    return box.clickedButton() == proceed;
}

void showPlainMessage(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::NoIcon, text);
}

void showErrorBox(QWidget *parent, const QString &errorText)
{
    showBox(parent, QMessageBox::Critical, errorBoxText(errorText));
}

} // namespace monit12
