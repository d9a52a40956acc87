// The command line. Without arguments the program runs as the desktop program it is.
#pragma once

#include "export/output_formats.h"

#include <QString>
#include <QStringList>

namespace monit12 {

// BatchWorker is the internal mode of the processes that a batch run starts; it is not listed
// in the usage text.
enum class RunMode {
    Desktop,
    Json,
    Pdf,
    Png,
    Check,
    Batch,
    BatchWorker,
    Sign,
    Verify,
    Help,
    Version
};

// --sign IN.pdf and the key that signs it.
struct SignRequest
{
    QString input;
    QString p12File; // --p12
    QString pkcs11Module; // --pkcs11
    QString tokenLabel; // --token
    QString keyLabel; // --key
    QString pinFile; // --pin-file: the password or PIN; else asked on the terminal
    QString timestampUrl; // --tsa
};

struct CommandLine
{
    RunMode mode = RunMode::Desktop;
    QString dataFile = QStringLiteral("KESTRAVO.TXT");
    bool dataFileGiven = false; // by --data or as an argument of its own
    QString output; // --pdf file, --png folder, the --out folder of --batch or file of --sign
    int dpi = 150;
    QString batchInput; // the --batch folder of data files
    int jobs = 0; // --jobs; 0: one per available core
    bool batchPng = false; // --batch with --png: PNG sheets instead of PDF files
    bool checkJson = false; // --check or --verify with --json: the report as JSON
    QStringList caFiles; // --ca: authorities --verify trusts besides the system's
    bool chooseFile = false; // --choose: the desktop program asks for the file when none is given
    QString locale; // --locale: the separators' locale; empty: the environment's
    SignRequest sign; // --sign's, or the key a --batch signs its PDFs with
    bool workerSigns = false; // a batch worker signs its PDFs through the signing channel
};

// Parses the arguments after the program name; throws UsageError with the reason.
CommandLine parseCommandLine(const QStringList &arguments);

QString usageText(const QString &programName);

// Parses the program's own arguments into `line`; on a usage error prints it with the usage text
// and returns false with the exit status in `status`.
bool readCommandLine(int argc, char *argv[], const QString &title, CommandLine &line, int &status);

// The format a --pdf/--png run or a batch writes its statements in.
OutputKind outputKindOf(const CommandLine &line);

} // namespace monit12
