// The program's two kinds of message: the plain message dialog and the error box.
#pragma once

#include <QString>

class QWidget;

namespace monit12 {

// Modal, no icon, one "OK" button that both Enter and Escape press; captioned with the title.
void showPlainMessage(QWidget *parent, const QString &text);

// Stop icon, one OK button, captioned with the application title.
void showErrorBox(QWidget *parent, const QString &errorText);

// Warning icon, the `goOn` button and "Annulla", which is the default and the one Escape presses:
// true only when the user chose to go on.
bool askToGoOn(QWidget *parent, const QString &text, const QString &goOn);

} // namespace monit12
