// The preview's Firma command: the shown statement signed with the rsa2048 key of the test PKI,
// on a private SoftHSM2 token or in its PKCS#12 file, through the dialogs as the user answers them.
#include "app/preview/preview_window.h"
#include "preview_test_support.h"

#include "signing/openssl_handles.h"
#include "signing/signature_verification.h"
#include "tests/data/table_rows.h"
#include "tests/signing/signing_test_support.h"
#include "tests/signing/softhsm_token.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <ctime>

namespace monit12 {
namespace {

using test::PrintTo;

// The PIN the fixture gives both the "firma" token and its signer; tokenPin(kPin) is the right
// answer, and any other PIN is refused by the token.
const std::string kPin = "246810";
// The signer name that both the verification report and the outcome text must show, compared as
// exact text.
const QString kSigner = QStringLiteral("Mario Rossi (RSSMRA80A01H501U)");
// The chooser's entry for the token's certificate: its signer, the token and the module.
const QString kTokenEntry = QStringLiteral("Mario Rossi (RSSMRA80A01H501U) - firma (softhsm2)");

// How the user answers the key dialog.
struct KeyAnswer
{
    bool token = true; // the token's certificate; else the PKCS#12 file in `file`
    // Typed into fileField only when token is false; it is ignored on the token path.
    QString file;
    // Typed into secretField on either path: the token's PIN or the PKCS#12 password. The
    // nothing-written rows check that it never appears in a message box.
    QString secret;
    bool sign = true; // Firma; else Annulla
};

// What the key dialog showed before it was answered.
struct KeyDialogSeen
{
    // Set only once a dialog with a Firma button has been found. It stays false when the command
    // ends without reaching the key dialog.
    bool shown = false;
    // Like every field below, this is read before the hand clicks or types anything, so it records
    // the dialog as it opened.
    bool tokenChecked = false;
    QStringList tokenEntries;
    // Defaults to Normal, so a dialog that was never seen cannot pass the Password check.
    QLineEdit::EchoMode secretEcho = QLineEdit::Normal;
    // Defaults to true, so a dialog that was never seen cannot pass the check that Firma starts
    // disabled until a secret is typed.
    bool signEnabledBeforeSecret = true;
};

// Looks up a descendant by object name. A missing one is reported as a non-fatal failure naming
// it, and nullptr is returned.
template <typename T> T *child(QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "the key dialog has no " << name;
    return found;
}

// Answers the key dialog, known by its secret field, once it is the modal window.
struct KeyDialogHand
{
    // Filled by answerKeyDialog and read by signThroughCommand once the command has returned.
    KeyDialogSeen seen;
    // Ticks every 10 ms inside the modal loops that trigger() runs, because trigger() does not
    // return until every dialog has closed.
    QTimer poll;

    // Polling starts at once, so the hand must exist before the command is triggered. The answer
    // is captured by value, so the lambda keeps its own copy.
    explicit KeyDialogHand(const KeyAnswer &answer)
    {
        QObject::connect(&poll, &QTimer::timeout, [this, answer] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Other modal windows lack secretField and are left alone. These include the message
            // boxes that DialogHand answers.
            if (!dialog || !dialog->findChild<QLineEdit *>(QStringLiteral("secretField")))
                return;
            // Stopped before answering, so a later tick cannot answer the same dialog again.
            poll.stop();
            answerKeyDialog(dialog, answer);
        });
        poll.start(10);
    }

    void answerKeyDialog(QDialog *dialog, const KeyAnswer &answer)
    {
        auto *tokenChoice = child<QRadioButton>(dialog, "tokenChoice");
        auto *tokenKeys = child<QComboBox>(dialog, "tokenKeyField");
        auto *secret = child<QLineEdit>(dialog, "secretField");
        // The dialog's first QDialogButtonBox. Its Firma button is found by its text, not by its
        // role.
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *signButton = nullptr;
        for (QAbstractButton *button : buttons->buttons())
            if (button->text() == QStringLiteral("Firma"))
                signButton = qobject_cast<QPushButton *>(button);
        // Without a Firma button the dialog is rejected, so the command's modal loop ends and the
        // test can go on.
        if (!signButton) {
            ADD_FAILURE() << "the key dialog has no Firma button";
            dialog->reject();
            return;
        }
        seen.shown = true;
        seen.tokenChecked = tokenChoice->isChecked();
        for (int i = 0; i < tokenKeys->count(); ++i)
            seen.tokenEntries << tokenKeys->itemText(i);
        seen.secretEcho = secret->echoMode();
        seen.signEnabledBeforeSecret = signButton->isEnabled();

        // Clicks the radio button rather than setting it, so the dialog reacts as it would to a
        // user. findText returns -1 when the entry is missing, and setCurrentIndex(-1) then leaves
        // the combo with no selection.
        if (answer.token) {
            tokenChoice->click();
            tokenKeys->setCurrentIndex(tokenKeys->findText(kTokenEntry));
        } else {
            child<QRadioButton>(dialog, "fileChoice")->click();
            QTest::keyClicks(child<QLineEdit>(dialog, "fileField"), answer.file);
        }
        // The secret is typed key by key on either path, as a user would type it.
        QTest::keyClicks(secret, answer.secret);
        if (answer.sign)
            signButton->click();
        else
            buttons->button(QDialogButtonBox::Cancel)->click();
    }
};

// The texts of the message boxes DialogHand answered, in the order they came, plus what the key
// dialog showed.
struct SigningRun
{
    QStringList boxes;
    KeyDialogSeen keyDialog;
};

// Triggers Firma, saving to `pdf`, answering message boxes with `boxButton` (their default button
// when empty) and the key dialog with `answer`.
SigningRun signThroughCommand(const PreviewWindow &window, const QString &pdf,
    const KeyAnswer &answer, const QString &boxButton = {})
{
    // DialogHand gets the box button and pdf. Both hands poll while trigger() runs the dialogs
    // modally, and both are stopped right after, so no timer fires into later code.
    DialogHand hand(boxButton, pdf);
    KeyDialogHand keys(answer);
    previewActions(window).signPdf->trigger();
    hand.poll.stop();
    keys.poll.stop();
    return { hand.boxes, keys.seen };
}

// Chooses the token and types pin; sign keeps its default of true.
KeyAnswer tokenPin(const std::string &pin)
{
    return { true, {}, QString::fromStdString(pin) };
}

// Chooses the test PKI's rsa2048.p12 file and types password into its secret field.
KeyAnswer p12WithPassword(const std::string &password)
{
    return { false, QString::fromStdString(test::pkiFile("rsa2048.p12")),
        QString::fromStdString(password) };
}

// The text of the window's outcomeStatus label. The nothing-written rows expect it to be empty.
QString outcomeOf(const PreviewWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("outcomeStatus"))->text();
}

// Reads the test PKI's root certificate as the only trust anchor. If the file cannot be opened or
// parsed, a failure is added, and the list is then empty or holds null.
Certificates testRoot()
{
    Certificates roots;
    BIO *file = BIO_new_file(test::pkiFile("root.pem").c_str(), "r");
    if (file)
        roots.emplace_back(PEM_read_bio_X509(file, nullptr, nullptr, nullptr));
    // BIO_free accepts null, so this runs whether or not the file opened.
    BIO_free(file);
    if (roots.empty() || !roots.front())
        ADD_FAILURE() << "cannot read the test root";
    return roots;
}

// The one signature the file must carry: intact, by Mario Rossi, trusted under the test root.
void expectSignedByMarioRossi(const QString &path)
{
    // An ASSERT inside a void helper returns only from the helper. The calling test goes on after
    // the failure has been recorded.
    ASSERT_TRUE(QFile::exists(path));
    // Verifies at the current time, so the test certificates must be valid when the test runs.
    const std::vector<SignatureReport> reports = verifyPdfSignatures(
        test::readBytes(QFile::encodeName(path).toStdString()), testRoot(), std::time(nullptr));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].bytesIntact) << reports[0].bytesProblem;
    EXPECT_EQ(reports[0].signer, kSigner.toStdString());
    // valid() covers more than the byte check above; the formatted report is printed when it
    // fails.
    EXPECT_TRUE(reports[0].valid()) << signatureReportText(reports[0], 1, 1);
}

// A private token with the rsa2048 signer, its chain beside it, named before the window opens;
// a window showing the complete statement.
struct SigningPreview
{
    // Members are built in declaration order. The window is constructed from
    // statement.composite(), so statement must stay declared before window.
    test::SoftHsmToken tokens;
    QTemporaryDir folder;
    FilledStatement statement;
    PreviewWindow window { statement.composite(), previewFonts() };

    SigningPreview()
    {
        // The token and its signer are created before open(), so the key dialog finds them when it
        // lists the tokens.
        tokens.addToken("firma", kPin);
        tokens.addSigner("firma", kPin, "rsa2048", "Mario Rossi");
        window.open();
        // A complete layout, so Firma goes straight to the key dialog with no confirmation.
        window.setComplete(layOutSheets(statement.composite()));
    }

    // A path inside the temporary folder. No file exists there until a signing writes it, which
    // the nothing-written rows rely on.
    QString pdf() const { return folder.filePath(QStringLiteral("firmato.pdf")); }
};

struct SignRow
{
    // Used by test::rowName as the name of the instantiated test.
    std::string name;
    KeyAnswer answer;
};

class PreviewSigning : public testing::TestWithParam<SignRow>
{
};

// Runs once per row: the token with its PIN, and the PKCS#12 file with its password.
TEST_P(PreviewSigning, SignsTheShownStatement)
{
    SigningPreview preview;
    const SigningRun run = signThroughCommand(preview.window, preview.pdf(), GetParam().answer);

    // A complete statement and a right secret bring up no message box at all.
    EXPECT_EQ(run.boxes, QStringList());
    ASSERT_TRUE(run.keyDialog.shown);
    // A token found on the system is offered first.
    EXPECT_TRUE(run.keyDialog.tokenChecked);
    EXPECT_TRUE(run.keyDialog.tokenEntries.contains(kTokenEntry))
        << run.keyDialog.tokenEntries.join(u'\n').toStdString();
    EXPECT_EQ(run.keyDialog.secretEcho, QLineEdit::Password);
    // Firma was disabled before any secret had been typed.
    EXPECT_FALSE(run.keyDialog.signEnabledBeforeSecret);
    expectSignedByMarioRossi(preview.pdf());
    EXPECT_EQ(outcomeOf(preview.window),
        QStringLiteral("Prospetto firmato da %1 in %2.").arg(kSigner, preview.pdf()));
}

INSTANTIATE_TEST_SUITE_P(Keys, PreviewSigning,
    testing::Values(SignRow { "TokenCertificateWithItsPin", tokenPin(kPin) },
        SignRow { "Pkcs12FileWithItsPassword", p12WithPassword(test::p12Password()) }),
    test::rowName<SignRow>);

// A right PIN followed by Annulla, so a cancellation cannot be confused with a refused PIN.
KeyAnswer cancelled()
{
    KeyAnswer answer = tokenPin(kPin);
    answer.sign = false;
    return answer;
}

struct NothingWrittenRow
{
    std::string name;
    KeyAnswer answer;
    // Expected as the only box when not empty.
    std::string box; // empty: no box at all
};

class PreviewSigningNothingWritten : public testing::TestWithParam<NothingWrittenRow>
{
};

// A refused secret or a cancellation must leave neither a file nor an outcome text.
TEST_P(PreviewSigningNothingWritten, LeavesNoFileAndNoOutcome)
{
    const NothingWrittenRow &row = GetParam();
    SigningPreview preview;
    const SigningRun run = signThroughCommand(preview.window, preview.pdf(), row.answer);

    EXPECT_TRUE(run.keyDialog.shown);
    EXPECT_EQ(run.boxes,
        row.box.empty() ? QStringList() : QStringList { QString::fromStdString(row.box) });
    // The secret must never leak into the text of any box.
    EXPECT_FALSE(run.boxes.join(u'\n').contains(row.answer.secret));
    EXPECT_FALSE(QFile::exists(preview.pdf()));
    EXPECT_EQ(outcomeOf(preview.window), QString());
}

INSTANTIATE_TEST_SUITE_P(KeyDialog, PreviewSigningNothingWritten,
    testing::Values(
        NothingWrittenRow { "TokenWrongPin", tokenPin("135790"),
            "Firma non riuscita: the token \"firma\" refused the PIN (CKR_PIN_INCORRECT); a wrong "
            "PIN was entered before." },
        NothingWrittenRow { "Pkcs12WrongPassword", p12WithPassword("guessed-wrong"),
            "Firma non riuscita: the password of " + test::pkiFile("rsa2048.p12") + " is wrong." },
        NothingWrittenRow { "CancelledSilently", cancelled(), "" }),
    test::rowName<NothingWrittenRow>);

// The answer to the incomplete-statement question, and whether signing then goes on.
struct IncompleteRow
{
    std::string name;
    QString button;
    // True when the button leads on to the key dialog and a signed file.
    bool signs;
};

class PreviewSigningIncomplete : public testing::TestWithParam<IncompleteRow>
{
};

TEST_P(PreviewSigningIncomplete, AsksBeforeAnythingElse)
{
    const IncompleteRow &row = GetParam();
    SigningPreview preview;
    LaidOutDocument document = layOutSheets(preview.statement.composite());
    // The full layout is kept but marked incomplete with a reading error, which makes the window
    // ask before signing.
    document.complete = false;
    document.error = "'         1,00X' is not a valid floating point value";
    preview.window.setComplete(document);

    const SigningRun run
        = signThroughCommand(preview.window, preview.pdf(), tokenPin(kPin), row.button);

    // The question is the only box and comes before anything else, whatever the answer.
    EXPECT_EQ(run.boxes,
        QStringList { QStringLiteral(
            "Il prospetto è incompleto: '         1,00X' is not a valid floating point value.\n\n"
            "Le voci che il file non ha fornito mostrano i valori di esempio del modello.") });
    // Annulla ends the command before the key dialog; "Firma comunque" reaches it and signs with
    // the right PIN.
    EXPECT_EQ(run.keyDialog.shown, row.signs);
    if (row.signs)
        expectSignedByMarioRossi(preview.pdf());
    else
        EXPECT_FALSE(QFile::exists(preview.pdf()));
}

INSTANTIATE_TEST_SUITE_P(Confirmation, PreviewSigningIncomplete,
    testing::Values(IncompleteRow { "CancelledWritesNothing", QStringLiteral("Annulla"), false },
        IncompleteRow { "SignedAnyway", QStringLiteral("Firma comunque"), true }),
    test::rowName<IncompleteRow>);

// Checks the action's text, tooltip, single shortcut, toolbar place and enabled state on a
// complete statement.
TEST(PreviewSigningCommand, IsOnTheToolBarWithItsTipAndKey)
{
    SigningPreview preview;
    QAction *sign = previewActions(preview.window).signPdf;
    EXPECT_EQ(sign->text(), QStringLiteral("Firma"));
    EXPECT_EQ(sign->toolTip(),
        QStringLiteral("Esporta il prospetto come file PDF e firmalo digitalmente (Ctrl+Shift+F)"));
    EXPECT_EQ(
        sign->shortcuts(), QList<QKeySequence> { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) });
    EXPECT_TRUE(preview.window.findChild<QToolBar *>()->actions().contains(sign));
    EXPECT_TRUE(sign->isEnabled());
}

} // namespace
} // namespace monit12
