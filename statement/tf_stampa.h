// The statement form: the two page reports and the composite that joins them. Creating it reads
// the data file and fills every value label; it is never shown, it holds the reports.
#pragma once

#include "data/byte_source.h"
#include "data/monitoring_data.h"
#include "data/separators.h"
#include "statement/caption_writer.h"
#include "statement/composite_report.h"
#include "statement/report_model.h"
#include "statement/statement_captions.h"

#include <functional>
#include <string>

namespace monit12 {

class TextMetrics;

class TFStampa : public CaptionWriter
{
public:
    struct Reporting
    {
        // The data file is missing: nothing is filled.
        std::function<void()> missingFile;
        // Reading stopped with this error text; the labels written so far stay written.
        std::function<void(const std::u16string &errorText)> readingError;
    };

    // Loads the page designs, lays them out and runs FormCreate on the data file the caller
    // opens; an empty opener is a data file the caller found missing.
    TFStampa(const TextMetrics &metrics, DataFileOpener openDataFile, const Separators &separators,
        Reporting reporting);
    TFStampa(const TFStampa &) = delete;
    TFStampa &operator=(const TFStampa &) = delete;

    Report QuickRep1;
    Report QuickRep2;
    CompositeReport QRCompositeReport1;

    void setCaption(const std::string &labelName, const std::u16string &text) override;

    const MonitoringData &data() const { return m_data; }
    // The texts written into the value labels, and how far the reading got.
    const StatementCaptions &captions() const { return m_captions; }
    // True when the data file was read through to its end without error.
    bool complete() const { return m_captions.complete(); }
    // The error that stopped the reading, without full stop; empty when complete.
    std::u16string readingError() const { return m_captions.error; }
    // Where the reading stopped: "riga 5, posizioni 10-23", or the lines the file lacks.
    const std::string &readingErrorPlace() const { return m_captions.errorPlaceText; }

private:
    void FormCreate();
    void QRCompositeReport1AddReports(CompositeReport &composite);
    void TitleBand2BeforePrint(Band &band, bool &printBand);

    const TextMetrics &m_metrics;
    DataFileOpener m_openDataFile;
    Separators m_separators;
    Reporting m_reporting;
    MonitoringData m_data;
    StatementCaptions m_captions;
};

} // namespace monit12
