/*
 * Builds Intel HEX text for the tests. record writes the byte count, the big-endian 16-bit offset
 * and the type, then the data, then a checksum that brings the sum of all bytes to 0 modulo 256.
 * It writes them as uppercase hex after a colon and ends the line with CR LF. data, window and
 * fill are built on record, for type 0 and type 4 records. readFixture loads a named file from the
 * fixtures directory.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelvo
{
/** Builders for Intel HEX texts in tests. */
namespace hextext
{
/** One record with a correct checksum, without line end. */
inline std::string record (std::uint16_t offset, std::uint8_t type, const std::vector<std::uint8_t>& data)
{
    // The count byte is data.size() cut to 8 bits, so data longer than 255 bytes gets a wrong
    // count.
    std::vector<std::uint8_t> bytes{(std::uint8_t) data.size(), (std::uint8_t) (offset >> 8),
                                    (std::uint8_t) (offset & 0xff), type};
    bytes.insert (bytes.end(), data.begin(), data.end());

    std::uint8_t sum = 0;
    for (auto b : bytes)
        sum = (std::uint8_t) (sum + b);
    // Example: the end record bytes 00 00 00 01 sum to 1, so the checksum is 0x100 - 1 = 0xFF. A
    // sum of 0 gives 0x100, which the cast turns into 0.
    bytes.push_back ((std::uint8_t) (0x100 - sum));

    static const char* digits = "0123456789ABCDEF";
    std::string text = ":";
    for (auto b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text + "\r\n";
}

inline std::string data (std::uint16_t offset, const std::vector<std::uint8_t>& bytes)
{
    return record (offset, 0, bytes);
}

inline std::string window (std::uint16_t upper)
{
    // Type 4 sets the upper 16 address bits. They are written big-endian as the record's two data
    // bytes at offset 0.
    return record (0, 4, {(std::uint8_t) (upper >> 8), (std::uint8_t) (upper & 0xff)});
}

inline std::string endOfFile()
{
    // This is the same text that record (0, 1, {}) would produce.
    return ":00000001FF\r\n";
}

/** count bytes of value, as records of at most 16 bytes from offset upwards. */
inline std::string fill (std::uint16_t offset, int count, std::uint8_t value)
{
    std::string text;
    // Example: a count of 40 from 0x100 gives records of 16, 16 and 8 bytes at 0x100, 0x110 and
    // 0x120. Offsets wrap at 0xFFFF because of the 16-bit cast.
    for (int done = 0; done < count; done += 16)
        text += data ((std::uint16_t) (offset + done),
                      std::vector<std::uint8_t> ((size_t) std::min (16, count - done), value));
    return text;
}

inline std::string readFixture (const std::string& name)
{
    // Binary mode keeps CR LF bytes as they are. A file that cannot be opened gives an empty
    // string, because the iterator over its buffer starts at end of stream.
    std::ifstream in (std::string (ZELVO_TEST_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
}
} // namespace hextext
} // namespace zelvo
