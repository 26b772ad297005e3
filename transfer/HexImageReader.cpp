#include "transfer/HexImageReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zelvo
{
namespace
{
enum class RecordType : std::uint8_t
{
    data = 0,
    endOfFile = 1,
    extendedLinearAddress = 4
};

// Character classes: 0-15 a hex digit's value, then the characters that steer the reader.
constexpr std::uint8_t colon = 16, lineFeed = 17, carriageReturn = 18, other = 19;

constexpr std::array<std::uint8_t, 256> makeCharClasses()
{
    std::array<std::uint8_t, 256> classes{};

    for (auto& c : classes)
        c = other;

    for (int i = 0; i < 10; ++i)
        classes[(std::size_t) ('0' + i)] = (std::uint8_t) i;

    for (int i = 0; i < 6; ++i)
    {
        classes[(std::size_t) ('a' + i)] = (std::uint8_t) (10 + i);
        classes[(std::size_t) ('A' + i)] = (std::uint8_t) (10 + i);
    }

    classes[':'] = colon;
    classes['\n'] = lineFeed;
    classes['\r'] = carriageReturn;
    return classes;
}

constexpr auto charClasses = makeCharClasses();

/** The bytes decoded from one piece of text between two colons. */
struct Record
{
    // The longest well-formed record; a longer piece is only counted and summed.
    static constexpr std::size_t capacity = 4 + 255 + 1;

    std::array<std::uint8_t, capacity> bytes;
    std::size_t numBytes = 0;
    std::uint8_t sum = 0;
    std::size_t line = 0;
    bool hasForeignCharacter = false; // neither a hex digit nor white space or a control character

    void add (std::uint8_t byte) noexcept
    {
        if (numBytes < capacity)
            bytes[numBytes] = byte;

        ++numBytes;
        sum = (std::uint8_t) (sum + byte);
    }
};

class Reader
{
public:
    Reader (HexImage& imageToFill, const HexConsoleSink& printToUse)
        : image (imageToFill)
        , print (printToUse)
    {
    }

    /** True to go on, false when the text is unusable (already reported). */
    bool handle (const Record& record)
    {
        if (record.hasForeignCharacter)
            return reject (record, "character that is not a hex digit");

        if (record.numBytes < 4)
            return true;

        const auto count = (std::size_t) record.bytes[0];
        const auto offset = (std::uint32_t) ((record.bytes[1] << 8) | record.bytes[2]);
        const auto type = record.bytes[3];
        const auto dataBytesPresent = record.numBytes >= 5 ? record.numBytes - 5 : 0;

        if (type == (std::uint8_t) RecordType::extendedLinearAddress && (count < 2 || dataBytesPresent < 2))
            return reject (record, "address record too short");

        if (record.numBytes != count + 5)
            return reject (record, "byte count does not match");

        if (record.sum != 0)
            return reject (record, "bad checksum");

        address = (address & 0xffff0000u) | offset;

        switch (type)
        {
            case (std::uint8_t) RecordType::data:
                if (count == 0)
                    break;

                // Past the top of the address space the counter would wrap into window 0,
                // the one window that is flashed.
                if (address > 0xffffffffu - (std::uint32_t) (count - 1))
                    return reject (record, "data beyond the 4 GiB address space");

                noteDataRange (address, count);

                if (!image.setBytes (address, record.bytes.data() + 4, count))
                {
                    print ("Hex file needs more than 255 address windows");
                    return false;
                }

                address += (std::uint32_t) count;
                break;

            case (std::uint8_t) RecordType::endOfFile:
                endOfFileSeen = true;
                break;

            case (std::uint8_t) RecordType::extendedLinearAddress:
                address = ((std::uint32_t) record.bytes[4] << 24) | ((std::uint32_t) record.bytes[5] << 16) |
                          (address & 0xffff);
                break;

            default:
                break;
        }

        return true;
    }

    bool finish()
    {
        if (!endOfFileSeen)
        {
            print ("No end of file record in hex file");
            return false;
        }

        if (lowest == 0xffffffffu || highest == 0)
        {
            print ("No valid data in hex file");
            return false;
        }

        return true;
    }

    bool endOfFileSeen = false;

private:
    HexImage& image;
    const HexConsoleSink& print;
    std::uint32_t address = 0;
    std::uint32_t lowest = 0xffffffffu;
    std::uint32_t highest = 0;

    bool reject (const Record& record, const char* reason)
    {
        print ("Invalid hex record at line " + std::to_string (record.line) + ": " + reason);
        return false;
    }

    // The lowest and highest address any data byte went to (a record never runs past the top).
    void noteDataRange (std::uint32_t from, std::size_t count)
    {
        lowest = std::min (lowest, from);
        highest = std::max (highest, from + (std::uint32_t) (count - 1));
    }
};
} // namespace

bool parseHexImage (const std::uint8_t* text, std::size_t size, HexImage& image, const HexConsoleSink& printToUse)
{
    const HexConsoleSink print = [&printToUse] (const std::string& line)
    {
        if (printToUse)
            printToUse (line);
    };

    if (const auto* zero = size > 0 ? std::memchr (text, 0, size) : nullptr)
        size = (std::size_t) ((const std::uint8_t*) zero - text);

    if (size == 0)
    {
        print ("No data in hex file");
        return false;
    }

    const auto* p = text;
    const auto* const end = text + size;
    std::size_t line = 1;
    bool previousWasCarriageReturn = false;

    // Intel HEX records start at a colon: whatever stands before the first one is not a record.
    for (; p < end && *p != ':'; ++p)
    {
        const auto c = charClasses[*p];

        if (c == carriageReturn || (c == lineFeed && !previousWasCarriageReturn))
            ++line;

        previousWasCarriageReturn = c == carriageReturn;
    }

    Reader reader (image, print);
    Record record;

    while (p < end)
    {
        // p is at a colon: a new piece begins.
        record.numBytes = 0;
        record.sum = 0;
        record.line = line;
        record.hasForeignCharacter = false;
        previousWasCarriageReturn = false;
        ++p;

        int pendingNibble = -1;

        while (p < end)
        {
            const auto c = charClasses[*p];

            if (c < 16)
            {
                if (pendingNibble < 0 && p + 1 < end && charClasses[p[1]] < 16)
                {
                    record.add ((std::uint8_t) ((c << 4) | charClasses[p[1]]));
                    p += 2;
                    previousWasCarriageReturn = false;
                    continue;
                }

                if (pendingNibble < 0)
                {
                    pendingNibble = c;
                }
                else
                {
                    record.add ((std::uint8_t) ((pendingNibble << 4) | c));
                    pendingNibble = -1;
                }
            }
            else if (c == colon)
            {
                break;
            }
            else if (c == carriageReturn || (c == lineFeed && !previousWasCarriageReturn))
            {
                ++line;
            }
            else if (*p > ' ' && *p != 0x7f)
            {
                // Skipping it would shift the digits after it into other bytes.
                record.hasForeignCharacter = true;
            }

            previousWasCarriageReturn = c == carriageReturn;
            ++p;
        }

        if (!reader.handle (record))
            return false;

        if (reader.endOfFileSeen)
            break;
    }

    return reader.finish();
}
} // namespace zelvo
