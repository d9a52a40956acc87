/*
 * Turns the program's arguments into a CommandLine and prints the usage on mistakes.
 * parseCommandLine walks the arguments once. Bare words are the data file, options that take a
 * value consume the next argument, and mode options are looked up in kModes. Only one mode may be
 * given, except that --json may pair with --check or --verify. After the loop it checks which
 * options go with the chosen mode; then checkSignOptions checks the signing options and
 * checkPngMemory the memory a PNG run needs. readCommandLine wraps all this, turning a UsageError
 * into a message, the usage text and an exit status.
 */
#include "app/common/command_line.h"

#include "app/common/png_memory.h"
#include "app/common/run_error.h"
#include "data/regional_settings.h"
#include "export/export_error.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

namespace monit12 {

namespace {

// One mode option: its spelling, the mode it selects, and whether the next argument is its value
// (an output, a folder or the file to sign).
struct ModeOption
{
    const char *name;
    RunMode mode;
    bool takesValue;
};

// In a batch, --png is handled as a switch before this table is reached, so its entry here takes a
// folder only outside a batch.
constexpr ModeOption kModes[] = {
    { "--json", RunMode::Json, false },
    { "--pdf", RunMode::Pdf, true },
    { "--png", RunMode::Png, true },
    { "--batch", RunMode::Batch, true },
    { "--check", RunMode::Check, false },
    { "--verify", RunMode::Verify, false },
    { "--batch-worker", RunMode::BatchWorker, false },
    { "--sign", RunMode::Sign, true },
    { "--help", RunMode::Help, false },
    { "-h", RunMode::Help, false },
    { "--version", RunMode::Version, false },
};

constexpr int kMaxJobs = 256;

// Each signing option paired with the SignRequest member its value is stored in through the member
// pointer; a repeated option overwrites the earlier value.
constexpr std::pair<const char *, QString SignRequest::*> kSignOptions[] = {
    { "--p12", &SignRequest::p12File },
    { "--pkcs11", &SignRequest::pkcs11Module },
    { "--token", &SignRequest::tokenLabel },
    { "--key", &SignRequest::keyLabel },
    { "--pin-file", &SignRequest::pinFile },
    { "--tsa", &SignRequest::timestampUrl },
};

// Checks the signing options against the mode, given the last such option seen (empty when none).
// A batch without signing options, like any mode other than --sign, returns early when none were
// given and is refused when some were. Only --sign and a signing batch go on to the key checks.
void checkSignOptions(const CommandLine &line, const QString &signOption)
{
    const SignRequest &sign = line.sign;
    // A batch worker is told by its run which key file to open, if any, and which server stamps.
    if (line.mode == RunMode::BatchWorker)
        return;
    // Both a signing batch and --sign need exactly one key source; comparing whether each is empty
    // rejects both given and neither given.
    if (line.mode == RunMode::Batch && !signOption.isEmpty()) {
        if (sign.p12File.isEmpty() == sign.pkcs11Module.isEmpty())
            throw UsageError(
                QStringLiteral("a signing --batch needs one of --p12 FILE and --pkcs11 MODULE.so"));
        if (line.batchPng)
            throw UsageError(QStringLiteral("--batch signs PDF files, not --png sheets"));
    } else if (line.mode != RunMode::Sign) {
        if (!signOption.isEmpty())
            throw UsageError(QStringLiteral("%1 goes with --sign or --batch").arg(signOption));
        return;
    } else if (line.output.isEmpty()) {
        throw UsageError(QStringLiteral("--sign needs --out OUT.pdf"));
    } else if (line.dataFileGiven) {
        throw UsageError(QStringLiteral("--sign takes no data file"));
    } else if (sign.p12File.isEmpty() == sign.pkcs11Module.isEmpty()) {
        throw UsageError(QStringLiteral("--sign needs one of --p12 FILE and --pkcs11 MODULE.so"));
    }
    // Reached only for --sign and a signing batch: token and key labels make sense only with a
    // PKCS#11 module.
    if (sign.pkcs11Module.isEmpty() && !(sign.tokenLabel.isEmpty() && sign.keyLabel.isEmpty()))
        throw UsageError(QStringLiteral("--token and --key go with --pkcs11"));
}

// The modes that --json turns into a JSON report instead of being a mode of its own.
bool takesJson(RunMode mode)
{
    return mode == RunMode::Check || mode == RunMode::Verify;
}

bool isBatch(RunMode mode)
{
    return mode == RunMode::Batch || mode == RunMode::BatchWorker;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    // In a batch --png is a switch, not the name of a folder.
    const bool batch = arguments.contains(QLatin1String("--batch"))
        || arguments.contains(QLatin1String("--batch-worker"));
    bool modeGiven = false;
    bool dpiGiven = false;
    bool dataGiven = false;
    bool outGiven = false;
    bool jobsGiven = false;
    bool optionsEnded = false;
    QString signOption; // the last option that only --sign takes
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // An argument of its own is the data file; after "--" every argument is one.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (dataGiven)
                throw UsageError(QStringLiteral("only one data file may be given: %1").arg(arg));
            line.dataFile = arg;
            dataGiven = true;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--choose")) {
            line.chooseFile = true;
            continue;
        }
        // Takes the next argument as this option's value and moves i past it. At the end of the
        // list it yields nothing, which every caller turns into a usage error.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments[++i];
        };
        if (arg == QLatin1String("--data")) {
            const auto file = value();
            if (!file || file->isEmpty())
                throw UsageError(QStringLiteral("--data needs a file name"));
            if (dataGiven)
                throw UsageError(QStringLiteral("only one data file may be given: %1").arg(*file));
            line.dataFile = *file;
            dataGiven = true;
            continue;
        }
        if (arg == QLatin1String("--locale")) {
            const auto name = value();
            if (!name || name->isEmpty())
                throw UsageError(QStringLiteral("--locale needs a locale name, such as it_IT"));
            // The name is checked against the known locales here, so an unknown name is a usage
            // error.
            if (!separatorsForKnownLocale(name->toStdString()))
                throw UsageError(
                    QStringLiteral("unknown locale: %1 (a name such as it_IT, en_US or C)")
                        .arg(*name));
            line.locale = *name;
            continue;
        }
        if (arg == QLatin1String("--ca")) {
            const auto file = value();
            if (!file || file->isEmpty())
                throw UsageError(QStringLiteral("--ca needs a file of certificates (PEM)"));
            // --ca may be repeated; every file is kept, in order.
            line.caFiles << *file;
            continue;
        }
        if (arg == QLatin1String("--dpi")) {
            const auto text = value();
            bool ok = false;
            // A missing or non-numeric value leaves ok false. For example, "--dpi 600" passes,
            // while "--dpi 20" and "--dpi 150dpi" are refused.
            const int dpi = text ? text->toInt(&ok) : 0;
            if (!ok || dpi < 30 || dpi > 1200)
                throw UsageError(QStringLiteral("--dpi needs a whole number from 30 to 1200"));
            line.dpi = dpi;
            dpiGiven = true;
            continue;
        }
        if (arg == QLatin1String("--out")) {
            const auto dir = value();
            if (!dir || dir->isEmpty())
                throw UsageError(QStringLiteral("--out needs a folder name"));
            // Used both as the batch's output folder and as the signed file of --sign; whether the
            // mode takes it is checked after the loop.
            line.output = *dir;
            outGiven = true;
            continue;
        }
        if (arg == QLatin1String("--jobs")) {
            const auto text = value();
            bool ok = false;
            const int jobs = text ? text->toInt(&ok) : 0;
            if (!ok || jobs < 1 || jobs > kMaxJobs)
                throw UsageError(
                    QStringLiteral("--jobs needs a whole number from 1 to %1").arg(kMaxJobs));
            line.jobs = jobs;
            jobsGiven = true;
            continue;
        }
        // An empty value is refused because the later checks treat an empty member as the option
        // not given.
        if (const auto sign = std::find_if(std::begin(kSignOptions), std::end(kSignOptions),
                [&](const auto &option) { return arg == QLatin1String(option.first); });
            sign != std::end(kSignOptions)) {
            const auto text = value();
            if (!text || text->isEmpty())
                throw UsageError(QStringLiteral("%1 needs a value").arg(arg));
            line.sign.*(sign->second) = *text;
            // Only the last signing option is remembered; it names the option in the error when
            // the mode takes none.
            signOption = arg;
            continue;
        }
        // Only in a batch; elsewhere --png falls through to kModes and takes a folder.
        if (batch && arg == QLatin1String("--png")) {
            line.batchPng = true;
            continue;
        }
        if (arg == QLatin1String("--batch-signing")) {
            line.workerSigns = true;
            continue;
        }
        const ModeOption *mode = nullptr;
        // The loop goes through every entry without stopping; each spelling is listed once, so at
        // most one matches.
        for (const ModeOption &m : kModes)
            if (arg == QLatin1String(m.name))
                mode = &m;
        if (!mode)
            throw UsageError(QStringLiteral("unknown option: %1").arg(arg));
        // --check --json and --verify --json: the report for programs.
        const bool checkWithJson = modeGiven
            && ((takesJson(line.mode) && mode->mode == RunMode::Json)
                || (line.mode == RunMode::Json && takesJson(mode->mode)));
        if (modeGiven && !checkWithJson)
            throw UsageError(QStringLiteral("only one of --json, --pdf, --png, --check, --batch, "
                                            "--sign, --verify may be given"));
        if (checkWithJson) {
            // Keeps whichever of the two is Check or Verify; modeGiven stays true, so a third mode
            // option is still refused.
            line.mode = takesJson(line.mode) ? line.mode : mode->mode;
            line.checkJson = true;
            continue;
        }
        modeGiven = true;
        line.mode = mode->mode;
        // The value goes to batchInput for --batch, to the file to sign for --sign, and to output
        // for --pdf and --png.
        if (mode->takesValue) {
            const auto out = value();
            if (!out || out->isEmpty())
                throw UsageError(
                    QStringLiteral("%1 needs %2")
                        .arg(arg,
                            mode->mode == RunMode::Batch ? QStringLiteral("a folder name")
                                                         : QStringLiteral("an output name")));
            (mode->mode == RunMode::Batch         ? line.batchInput
                    : mode->mode == RunMode::Sign ? line.sign.input
                                                  : line.output)
                = *out;
        }
    }
    // The cross-option checks come after the loop, so options may appear in any order; --dpi is
    // allowed for --png and for a PNG batch or worker.
    if (dpiGiven && line.mode != RunMode::Png && !(isBatch(line.mode) && line.batchPng))
        throw UsageError(QStringLiteral("--dpi goes with --png"));
    if (outGiven && line.mode != RunMode::Batch && line.mode != RunMode::Sign)
        throw UsageError(QStringLiteral("--out goes with --batch or --sign"));
    if (jobsGiven && line.mode != RunMode::Batch)
        throw UsageError(QStringLiteral("--jobs goes with --batch"));
    if (dataGiven && isBatch(line.mode))
        throw UsageError(
            QStringLiteral("--batch reads every data file of its folder: no --data or FILE"));
    if (!line.caFiles.isEmpty() && line.mode != RunMode::Verify)
        throw UsageError(QStringLiteral("--ca goes with --verify"));
    if (line.mode == RunMode::Verify && !dataGiven)
        throw UsageError(QStringLiteral("--verify needs the PDF file to check"));
    if (line.chooseFile && line.mode != RunMode::Desktop)
        throw UsageError(QStringLiteral("--choose goes with the desktop program only"));
    // dataFileGiven is set before checkSignOptions, which refuses a data file with --sign.
    line.dataFileGiven = dataGiven;
    checkSignOptions(line, signOption);
    // Checked after checkSignOptions, so a signing batch without a key reports the key problem
    // first.
    if (line.mode == RunMode::Batch && !outGiven)
        throw UsageError(QStringLiteral("--batch needs --out OUT_DIR"));
    // A single PNG run renders one job at the chosen resolution, checked against the machine's
    // memory before any work starts.
    if (line.mode == RunMode::Png)
        checkPngMemory(1, line.dpi, machineMemoryBytes());
    // Without --jobs a PNG batch starts only as many processes as fit (see pngJobsThatFit), so
    // only one of them needs to.
    if (line.mode == RunMode::Batch && line.batchPng)
        checkPngMemory(jobsGiven ? line.jobs : 1, line.dpi, machineMemoryBytes());
    return line;
}

// Builds the usage text. The first form follows "Usage: " and each later one is indented by that
// width. Then each option is padded to the option column, and the continuation lines of its
// description are indented the same way.
QString usageText(const QString &programName)
{
    const QString forms[] = {
        QStringLiteral("[FILE]"),
        QStringLiteral("--choose [FILE]"),
        QStringLiteral("--json [FILE]"),
        QStringLiteral("--pdf OUT.pdf [FILE]"),
        QStringLiteral("--png DIR [--dpi N] [FILE]"),
        QStringLiteral("--check [--json] [FILE]"),
        QStringLiteral("--verify FILE.pdf [--ca CERTS.pem] [--json]"),
        QStringLiteral("--batch IN_DIR --out OUT_DIR [--jobs N] [--png [--dpi N]]"),
        QStringLiteral("--sign IN.pdf --out OUT.pdf KEY [--pin-file FILE] [--tsa URL]"),
        QStringLiteral("--help | --version"),
    };
    // Each option and what it does, one column each; a description goes on over several lines.
    const std::pair<const char *, const char *> options[] = {
        { "FILE",
            "the data file (or --data FILE); without it KESTRAVO.TXT\n"
            "in the working folder" },
        { "(no option)", "show the statement in the preview window" },
        { "--choose",
            "without FILE, choose the data file first, starting in\n"
            "the home folder (the desktop menu starts it so)" },
        { "--json", "print the statement's texts and figures as JSON" },
        { "--pdf OUT.pdf", "write the statement as a two-page PDF/A-1b file" },
        { "--png DIR", "write DIR/page-1.png and DIR/page-2.png" },
        { "--dpi N", "the PNG sheets' resolution, 30 to 1200 (150)" },
        { "--check",
            "list every problem of the data file, then its figures;\n"
            "exit 0 when the statement would be complete" },
        { "--check --json", "the same for programs, as JSON" },
        { "--verify FILE",
            "check every signature of a signed PDF; exit 0 when\n"
            "each is intact and trusted and only signatures\n"
            "followed it (--json: the same as JSON)" },
        { "--ca CERTS.pem", "authorities --verify trusts besides the system's" },
        { "--batch IN_DIR",
            "write a statement for every NAME.TXT (or .txt) in\n"
            "IN_DIR and its subfolders, then summary.csv and\n"
            "summary.json" },
        { "--out OUT_DIR",
            "where --batch writes SUB/NAME.pdf (--png:\n"
            "SUB/NAME/page-N.png) and the summaries" },
        { "--jobs N", "--batch renders N at a time (one per core)" },
        { "--batch ... KEY",
            "sign every PDF the batch writes (--pin-file and --tsa\n"
            "as for --sign), with one password or PIN for the whole\n"
            "run; the summaries name the signer" },
        { "--sign IN.pdf",
            "write IN.pdf signed with KEY to OUT.pdf; the password or\n"
            "PIN is asked on the terminal" },
        { "KEY",
            "--p12 FILE: the key of a PKCS#12 file; or --pkcs11\n"
            "MODULE.so [--token LABEL] [--key LABEL]: a token's key" },
        { "--pin-file FILE", "read the password or PIN from FILE (chmod 600)" },
        { "--tsa URL", "timestamp the signature at this RFC 3161 server" },
        { "--locale NAME",
            "read and print amounts with the separators of NAME\n"
            "(it_IT: 1.234,56; C: 1234.56), not the environment's" },
    };
    // The longest option, "--pin-file FILE" or "--batch ... KEY" at 15 characters plus the two
    // leading spaces, still fits. leftJustified pads but never truncates, so a longer option would
    // push its text right.
    constexpr qsizetype kOptionColumn = 18;

    QString text;
    const QString usage = QStringLiteral("Usage: ");
    for (const QString &form : forms)
        text += (text.isEmpty() ? usage : QString(usage.size(), QLatin1Char(' '))) + programName
            + QLatin1Char(' ') + form + QLatin1Char('\n');
    text += QLatin1Char('\n');
    for (const auto &[option, what] : options) {
        QString head = QStringLiteral("  ") + QLatin1String(option);
        for (const QString &whatLine : QString::fromUtf8(what).split(QLatin1Char('\n'))) {
            text += head.leftJustified(kOptionColumn) + whatLine + QLatin1Char('\n');
            // Clearing head leaves only padding for the continuation lines.
            head.clear();
        }
    }
    return text;
}

// Returns false with status set when the arguments are wrong; line is written only on success and
// status only on failure.
bool readCommandLine(int argc, char *argv[], const QString &title, CommandLine &line, int &status)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromLocal(argv[i]); // file names are used as the bytes given
    try {
        line = parseCommandLine(arguments);
        return true;
    } catch (const UsageError &error) {
        // The message and then the usage text both go to standard error, under the title as the
        // program name.
        std::fprintf(stderr, "%s: %s\n%s", qPrintable(title), qPrintable(userText(error)),
            qPrintable(usageText(title)));
        status = error.exitStatus();
        return false;
    }
}

// A PNG batch yields PNG output just as the --png mode does; every other mode is taken as PDF.
OutputKind outputKindOf(const CommandLine &line)
{
    return line.mode == RunMode::Png || line.batchPng ? OutputKind::Png : OutputKind::Pdf;
}

} // namespace monit12
