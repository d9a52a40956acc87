/*
 * Builds the statement form: it lays out the two page designs, sets the composite's add-reports
 * handler and the second report's title-band handler, then reads the data file and writes the
 * captions into the value labels. During generation the composite adds the two reports in order,
 * and the second report's title band starts a new page before it prints. A label's caption is set
 * by looking its name up across both reports.
 */
#include "statement/tf_stampa.h"

#include "data/data_error.h"
#include "data/data_file_reading.h"
#include "statement/label_layout.h"
#include "statement/label_lookup.h"
#include "statement/laid_out_designs.h"

#include <array>

namespace monit12 {

TFStampa::TFStampa(const TextMetrics &metrics, DataFileOpener openDataFile,
    const Separators &separators, Reporting reporting)
    : QuickRep1(laidOutDesign(":/designs/quickrep1.design", metrics))
    , QuickRep2(laidOutDesign(":/designs/quickrep2.design", metrics))
    , m_metrics(metrics)
    , m_openDataFile(std::move(openDataFile))
    , m_separators(separators)
    , m_reporting(std::move(reporting))
{
    // The handlers capture this, so the form must stay at one address; copying is deleted.
    QRCompositeReport1.setAddReportsHandler(
        [this](CompositeReport &composite) { QRCompositeReport1AddReports(composite); });
    // The handler is attached only when the second design has a title band.
    if (Band *titleBand2 = QuickRep2.bandOfKind(BandKind::Title))
        titleBand2->beforePrint
            = [this](Band &band, bool &printBand) { TitleBand2BeforePrint(band, printBand); };
    FormCreate();
}

void TFStampa::FormCreate()
{
    if (!m_openDataFile) {
        // A reading that got nowhere: every label keeps its template caption.
        DataFileReading missing;
        // The missing file is given an input/output error text, so the captions report the
        // statement as incomplete.
        missing.error = inOutErrorText(2);
        m_captions = captionsFor(missing, m_separators);
        if (m_reporting.missingFile)
            m_reporting.missingFile();
        return;
    }
    const DataFileReading reading
        = readDataFile(m_openDataFile, decimalSeparatorByte(m_separators));
    m_data = reading.data;
    m_captions = captionsFor(reading, m_separators);
    writeCaptions(m_captions, *this);
    // Captions are written before the reading error is reported, so the labels filled before the
    // failure stay filled.
    if (!m_captions.complete() && m_reporting.readingError)
        m_reporting.readingError(m_captions.error);
}

void TFStampa::QRCompositeReport1AddReports(CompositeReport &composite)
{
    composite.addReport(&QuickRep1);
    composite.addReport(&QuickRep2);
}

void TFStampa::TitleBand2BeforePrint(Band &, bool &)
{
    QRCompositeReport1.newPage(QuickRep2);
}

namespace {

LabelInBand lookUp(Report &one, Report &two, std::string_view name)
{
    const std::array<Report *, 2> reports { &one, &two };
    return findLabel(reports, name);
}

} // namespace

void TFStampa::setCaption(const std::string &labelName, const std::u16string &text)
{
    const LabelInBand found = lookUp(QuickRep1, QuickRep2, labelName);
    // An unknown label name is a fault in the caller, not in the data, so it throws logic_error.
    if (!found)
        throw std::logic_error("no label named " + labelName);
    monit12::setCaption(*found.label, text, found.band->width, m_metrics);
}

} // namespace monit12
