#include "statement/laid_out_designs.h"

#include "statement/design_loader.h"
#include "statement/label_layout.h"
#include "statement/text_metrics.h"

#include <map>
#include <mutex>
#include <utility>

namespace monit12 {

Report laidOutDesign(const QString &resourcePath, const TextMetrics &metrics)
{
    static std::mutex mutex;
    static std::map<std::pair<QString, std::uint64_t>, Report> laidOut;
    const std::lock_guard lock(mutex);
    const auto key = std::pair { resourcePath, metrics.identity() };
    auto it = laidOut.find(key);
    if (it == laidOut.end()) {
        Report report = loadDesign(resourcePath);
        layoutReport(report, metrics);
        it = laidOut.emplace(key, std::move(report)).first;
    }
    return it->second;
}

} // namespace monit12
