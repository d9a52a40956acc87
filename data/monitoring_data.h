// What one data file holds: the amounts table and the header values.
#pragma once

#include "data/extended.h"

#include <array>
#include <string>

namespace monit12 {

inline constexpr int kImportiSlots = 60;
inline constexpr int kRevenueBase = 0; // Ek is slot k-1
inline constexpr int kExpenditureBase = 30; // Sk is slot 30+k-1

struct MonitoringData
{
    std::array<Extended, kImportiSlots> Importi {}; // euros
    Extended Obiettivo;
    Extended RettificaNetta;
    // Texts decoded from code page 1252 to UTF-8.
    std::string NomeComune;
    std::string Anno;
    std::string DataDal;
    std::string DataAl;

    Extended E(int k) const { return Importi[kRevenueBase + k - 1]; }
    Extended S(int k) const { return Importi[kExpenditureBase + k - 1]; }
};

} // namespace monit12
