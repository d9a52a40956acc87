#include "statement/laid_out_designs.h"

#include "statement/design_loader.h"
#include "statement/label_layout.h"
#include "statement/text_metrics.h"

#include <map>
#include <utility>

namespace monit12 {

Report laidOutDesign(std::string_view resourcePath, const TextMetrics &metrics)
{
    // Each thread keeps its own, so that no lock is needed: a thread lays a design out once.
    thread_local std::map<std::pair<std::string, std::uint64_t>, Report> laidOut;
    auto key = std::pair { std::string(resourcePath), metrics.identity() };
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        Report report = loadDesign(resourcePath);
        layoutReport(report, metrics);
        it = laidOut.emplace(std::move(key), std::move(report)).first;
    }
    return it->second;
}

} // namespace monit12
