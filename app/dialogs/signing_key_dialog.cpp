/*
 * Builds the signing dialog from the token certificates found beforehand. The combo box lists them
 * in the vector's order, so its current index picks the KeySource to return. Two exclusive radio
 * buttons choose between token and PKCS#12 file. Every toggle and edit calls updateState, which
 * keeps the file field and the Firma button in line with the choice. After acceptance the caller
 * reads source() and takeSecret().
 */
#include "app/dialogs/signing_key_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace monit12 {

SigningKeyDialog::SigningKeyDialog(std::vector<TokenKeyChoice> tokenKeys, QWidget *parent)
    : QDialog(parent)
    , m_tokenKeys(std::move(tokenKeys))
{
    setWindowTitle(QStringLiteral("Firma il prospetto"));
    m_fileChoice = new QRadioButton(QStringLiteral("Certificato in un file PKCS#12"), this);
    m_fileChoice->setObjectName(QStringLiteral("fileChoice"));
    m_fileField = new QLineEdit(this);
    m_fileField->setObjectName(QStringLiteral("fileField"));
    auto *browseButton = new QPushButton(QStringLiteral("Sfoglia..."), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    m_tokenChoice = new QRadioButton(QStringLiteral("Certificato su dispositivo di firma"), this);
    m_tokenChoice->setObjectName(QStringLiteral("tokenChoice"));
    m_tokenKeyField = new QComboBox(this);
    m_tokenKeyField->setObjectName(QStringLiteral("tokenKeyField"));
    for (const TokenKeyChoice &choice : m_tokenKeys)
        m_tokenKeyField->addItem(choice.text);
    m_secretField = new QLineEdit(this);
    m_secretField->setObjectName(QStringLiteral("secretField"));
    m_secretField->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    m_okButton->setText(QStringLiteral("Firma"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileField);
    fileRow->addWidget(browseButton);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("PIN o password:"), m_secretField);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tokenChoice);
    layout->addWidget(m_tokenKeyField);
    layout->addWidget(m_fileChoice);
    layout->addLayout(fileRow);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // A token found on the system is the usual way an office signs: it comes first.
    (m_tokenKeys.empty() ? m_fileChoice : m_tokenChoice)->setChecked(true);
    m_tokenChoice->setEnabled(!m_tokenKeys.empty());
    m_tokenKeyField->setEnabled(!m_tokenKeys.empty());

    connect(browseButton, &QPushButton::clicked, this, &SigningKeyDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QRadioButton *choice : { m_fileChoice, m_tokenChoice })
        connect(choice, &QRadioButton::toggled, this, &SigningKeyDialog::updateState);
    connect(m_fileField, &QLineEdit::textChanged, this, &SigningKeyDialog::updateState);
    connect(m_secretField, &QLineEdit::textChanged, this, &SigningKeyDialog::updateState);
    // Run once so the state is right before any signal fires: Firma starts disabled because the
    // secret is empty.
    updateState();
    // Focus starts on the secret, since a key choice is already preselected.
    m_secretField->setFocus();
}

KeySource SigningKeyDialog::source() const
{
    if (m_tokenChoice->isChecked()) {
        const int index = m_tokenKeyField->currentIndex();
        // An empty combo gives index -1 and so an empty KeySource.
        return index >= 0 ? m_tokenKeys[std::size_t(index)].source : KeySource {};
    }
    KeySource source;
    // encodeName converts the typed path to the bytes the file system uses for it.
    source.p12File = QFile::encodeName(m_fileField->text()).toStdString();
    return source;
}

std::string SigningKeyDialog::takeSecret()
{
    const std::string secret = m_secretField->text().toStdString();
    // The field is emptied, so the secret remains only in the returned string; a second call
    // returns an empty string.
    m_secretField->clear();
    return secret;
}

void SigningKeyDialog::browse()
{
    const QString start = m_fileField->text().isEmpty() ? QDir::homePath() : m_fileField->text();
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Scegli il certificato di firma"),
            start, QStringLiteral("Certificati PKCS#12 (*.p12 *.pfx);;Tutti i file (*)"));
    if (!path.isEmpty()) {
        m_fileField->setText(path);
        // Picking a file implies the file choice; setText has already triggered updateState
        // through textChanged.
        m_fileChoice->setChecked(true);
    }
}

void SigningKeyDialog::updateState()
{
    const bool file = m_fileChoice->isChecked();
    m_fileField->setEnabled(file);
    // Firma needs a secret, and in file mode a path too: for example, token chosen and PIN typed
    // enables it even with an empty path.
    m_okButton->setEnabled(
        !m_secretField->text().isEmpty() && (!file || !m_fileField->text().isEmpty()));
}

} // namespace monit12
