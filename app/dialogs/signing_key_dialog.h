// Asks which key signs the statement: a PKCS#12 file, chosen with a file chooser, or a
// certificate on a token found through the modules the system registers; and its password or
// PIN, typed into a masked field.
#pragma once

#include "signing/key_source.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
class QPushButton;
class QLineEdit;
class QRadioButton;

namespace monit12 {

// A certificate on a token, as the chooser lists it.
struct TokenKeyChoice
{
    // Signer, token and module: "Mario Rossi (RSSMRA80A01H501U) - firma (softhsm2)"
    QString text;
    KeySource source;
};

class SigningKeyDialog : public QDialog
{
public:
    SigningKeyDialog(std::vector<TokenKeyChoice> tokenKeys, QWidget *parent = nullptr);

    KeySource source() const;
    // The typed password or PIN, taken out of the field.
    std::string takeSecret();

private:
    void browse();
    void updateState();

    std::vector<TokenKeyChoice> m_tokenKeys;
    QRadioButton *m_fileChoice = nullptr;
    QRadioButton *m_tokenChoice = nullptr;
    QLineEdit *m_fileField = nullptr;
    QComboBox *m_tokenKeyField = nullptr;
    QLineEdit *m_secretField = nullptr;
    QPushButton *m_okButton = nullptr;
};

} // namespace monit12
