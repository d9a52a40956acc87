/*
 * Builds the preview window's seventeen commands through one helper that gives each an object
 * name, a text, an icon, its shortcuts and a tooltip ending in its first shortcut. Icons come from
 * the desktop theme, with Qt's print-preview images behind them, or from the application style for
 * save, open and close; four commands have none. The three zoom modes join an action group that
 * keeps at most one checked, so the window can clear all three after a free zoom. Every action is
 * parented to the caller's object, which owns it.
 */
#include "app/preview/preview_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QStyle>

namespace monit12 {

namespace {

// Qt's own print-preview icons, used where the desktop theme has none.
QIcon themeIcon(const char *name)
{
    // The pattern takes the icon name, then the size: "zoom-in" gives the images zoom-in-24.png
    // and zoom-in-32.png in that resource folder.
    const QString base
        = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-%2.png");
    QIcon fallback;
    // Both sizes go into one icon, so Qt can pick the closer one for the toolbar's icon size.
    for (int size : { 24, 32 })
        fallback.addFile(base.arg(QLatin1String(name)).arg(size), QSize(size, size));
    // fromTheme returns the fallback whenever the current theme has no icon of that name.
    return QIcon::fromTheme(QLatin1String(name), fallback);
}

QIcon styleIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// Every command is made here, so object names, shortcuts and tooltips all follow one rule.
QAction *makeAction(QObject *parent, const char *name, const QString &text, const QString &tip,
    const QIcon &icon, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(icon, text, parent);
    // The object name repeats the member's name, e.g. "zoomToWidth", so the action can be found by
    // name.
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // Only the first shortcut is named: the zoom-in tip shows the bare plus key, not the standard
    // zoom sequence. NativeText writes it as the platform shows it, e.g. "Ctrl+1" on Windows and
    // Linux.
    const QString key
        = keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
    // With no shortcut the tip stays as given; otherwise Ctrl+1 gives "Mostra il foglio intero
    // (Ctrl+1)".
    action->setToolTip(key.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, key));
    return action;
}

} // namespace

PreviewActions createPreviewActions(QObject *parent)
{
    PreviewActions a;
    a.zoomToFit = makeAction(parent, "zoomToFit", QStringLiteral("Pagina intera"),
        QStringLiteral("Mostra il foglio intero"), themeIcon("zoom-fit-page"),
        { QKeySequence(Qt::CTRL | Qt::Key_1) });
    a.zoomToWidth = makeAction(parent, "zoomToWidth", QStringLiteral("Larghezza pagina"),
        QStringLiteral("Adatta il foglio alla larghezza della finestra"),
        themeIcon("zoom-fit-width"), { QKeySequence(Qt::CTRL | Qt::Key_2) });
    // The button names what it does, so that it is not taken for the zoom in force.
    a.actualSize = makeAction(parent, "actualSize", QStringLiteral("Mostra al 100 %"),
        QStringLiteral("Mostra il foglio a grandezza naturale (zoom al 100 %)"), QIcon(),
        { QKeySequence(Qt::CTRL | Qt::Key_0) });
    // Parented like the actions, so the group lives as long as they do.
    auto *zoomModes = new QActionGroup(parent);
    // ExclusiveOptional keeps at most one mode checked yet allows none, which the window uses once
    // zoom is set by a factor.
    zoomModes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Zoom in and out stay outside the group: they are steps, not modes, and are not checkable.
    for (QAction *mode : { a.zoomToFit, a.zoomToWidth, a.actualSize }) {
        mode->setCheckable(true);
        zoomModes->addAction(mode);
    }
    // Two shortcuts each: the bare key and the platform's standard zoom sequence.
    a.zoomIn
        = makeAction(parent, "zoomIn", QStringLiteral("Ingrandisci"), QStringLiteral("Ingrandisci"),
            themeIcon("zoom-in"), { QKeySequence(Qt::Key_Plus), QKeySequence::ZoomIn });
    a.zoomOut = makeAction(parent, "zoomOut", QStringLiteral("Riduci"), QStringLiteral("Riduci"),
        themeIcon("zoom-out"), { QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut });
    // Home and End work bare and with Ctrl, the second being the usual document-start and
    // document-end keys.
    a.firstSheet = makeAction(parent, "firstSheet", QStringLiteral("Primo foglio"),
        QStringLiteral("Primo foglio"), themeIcon("go-first"),
        { QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home) });
    a.previousSheet = makeAction(parent, "previousSheet", QStringLiteral("Foglio precedente"),
        QStringLiteral("Foglio precedente"), themeIcon("go-previous"),
        { QKeySequence(Qt::Key_PageUp) });
    a.nextSheet = makeAction(parent, "nextSheet", QStringLiteral("Foglio successivo"),
        QStringLiteral("Foglio successivo"), themeIcon("go-next"),
        { QKeySequence(Qt::Key_PageDown) });
    a.lastSheet = makeAction(parent, "lastSheet", QStringLiteral("Ultimo foglio"),
        QStringLiteral("Ultimo foglio"), themeIcon("go-last"),
        { QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End) });
    // No icon: the toolbar carries the sheet field instead of a button for this command.
    a.goToSheet = makeAction(parent, "goToSheet", QStringLiteral("Vai al foglio"),
        QStringLiteral("Scrivi il numero del foglio e premi Invio"), QIcon(),
        { QKeySequence(Qt::CTRL | Qt::Key_G) });
    a.printerSetup = makeAction(parent, "printerSetup", QStringLiteral("Imposta stampante"),
        QStringLiteral("Scegli la stampante, il numero di copie e i fogli da stampare"),
        themeIcon("page-setup"), { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) });
    // The platform's standard print sequence, e.g. Ctrl+P.
    a.print = makeAction(parent, "print", QStringLiteral("Stampa"),
        QStringLiteral("Stampa il documento"), themeIcon("printer"), { QKeySequence::Print });
    a.save = makeAction(parent, "save", QStringLiteral("Salva"),
        QStringLiteral("Salva il documento in un file di report"),
        styleIcon(QStyle::SP_DialogSaveButton), { QKeySequence::Save });
    a.exportPdf = makeAction(parent, "exportPdf", QStringLiteral("Esporta PDF"),
        QStringLiteral("Salva il prospetto come file PDF"), QIcon(),
        { QKeySequence(Qt::CTRL | Qt::Key_E) });
    a.signPdf = makeAction(parent, "signPdf", QStringLiteral("Firma"),
        QStringLiteral("Esporta il prospetto come file PDF e firmalo digitalmente"), QIcon(),
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) });
    a.load = makeAction(parent, "load", QStringLiteral("Apri"),
        QStringLiteral("Mostra un file di report salvato"), styleIcon(QStyle::SP_DialogOpenButton),
        { QKeySequence::Open });
    // Escape asks the window to close; the window refuses while its document is still being laid
    // out.
    a.close = makeAction(parent, "close", QStringLiteral("Chiudi"),
        QStringLiteral("Chiudi l'anteprima"), styleIcon(QStyle::SP_DialogCloseButton),
        { QKeySequence(Qt::Key_Escape) });
    // Returned by value: the pointers are copied, the actions stay owned by parent.
    return a;
}

} // namespace monit12
