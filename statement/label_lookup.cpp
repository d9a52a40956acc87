/*
 * Searches the reports' bands in order for the first text label with the given name. It returns
 * the label with its band, or an empty result.
 */
#include "statement/label_lookup.h"

namespace monit12 {

LabelInBand findLabel(std::span<Report *const> reports, std::string_view name)
{
    for (Report *report : reports)
        for (Band &band : report->bands)
            for (Element &element : band.elements)
                if (TextLabel *label = element.label(); label && label->name == name)
                    return { label, &band };
    return {};
}

} // namespace monit12
