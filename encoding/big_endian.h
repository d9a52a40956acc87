// Numbers stored most significant byte first, as font files and report files hold them. The
// readers take any container of bytes (span, string, string_view) and leave bounds to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace monit12::big_endian {

template <typename Bytes> std::uint16_t u16(const Bytes &bytes, std::size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1]));
}

template <typename Bytes> std::int16_t s16(const Bytes &bytes, std::size_t at)
{
    return std::int16_t(u16(bytes, at));
}

template <typename Bytes> std::uint32_t u32(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t(u16(bytes, at)) << 16 | u16(bytes, at + 2);
}

inline void put16(std::string &out, std::uint32_t value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

inline void put32(std::string &out, std::uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

// Overwrites bytes already there (a field filled in once what it counts is known).
inline void set16(std::string &out, std::size_t at, std::uint32_t value)
{
    out[at] = char((value >> 8) & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

inline void set32(std::string &out, std::size_t at, std::uint32_t value)
{
    set16(out, at, value >> 16);
    set16(out, at + 2, value & 0xFFFF);
}

} // namespace monit12::big_endian
