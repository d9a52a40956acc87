/*
 * Shows a modal open dialog in the home folder and returns the one existing file picked, or
 * nothing.
 */
#include "app/desktop/data_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace monit12 {

std::optional<QString> chooseDataFile()
{
    QFileDialog dialog(
        nullptr, QStringLiteral("Scegli il file dei dati (KESTRAVO.TXT)"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("DataFileChooser"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(
        { QStringLiteral("File dei dati (*.TXT *.txt)"), QStringLiteral("Tutti i file (*)") });
    // Cancel, closing the dialog or an empty selection all yield nothing, so the desktop run can
    // simply end.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace monit12
