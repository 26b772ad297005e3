#include "transfer/HexImageReader.h"

// Each reason for refusing a text is an English template, looked up where the window shows it.
#include "core/TranslationMark.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace zelvo
{
namespace
{
enum class RecordType : std::uint8_t
{
    data = 0,
    endOfFile = 1,
    extendedSegmentAddress = 2,
    startSegmentAddress = 3,
    extendedLinearAddress = 4,
    startLinearAddress = 5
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

bool isLineEnd (std::uint8_t charClass) noexcept
{
    return charClass == lineFeed || charClass == carriageReturn;
}

// Neither white space nor a control character.
bool isVisible (std::uint8_t c) noexcept
{
    return c > ' ' && c != 0x7f;
}

/** The bytes decoded from one record: from its ':' to the end of its line. */
struct Record
{
    // The longest well-formed record; a longer one is only counted and summed.
    static constexpr std::size_t capacity = 4 + 255 + 1;

    std::array<std::uint8_t, capacity> bytes;
    std::size_t numBytes = 0;
    std::uint8_t sum = 0;
    std::size_t line = 0;
    bool hasForeignCharacter = false; // neither a hex digit nor white space or a control character
    bool hasUnpairedDigit = false;

    std::size_t count() const noexcept { return bytes[0]; }
    std::uint32_t offset() const noexcept { return (std::uint32_t) ((bytes[1] << 8) | bytes[2]); }
    std::uint8_t type() const noexcept { return bytes[3]; }
    std::uint32_t addressField() const noexcept { return (std::uint32_t) ((bytes[4] << 8) | bytes[5]); }
};

/** Walks the text from record to record and counts its lines (CR LF, LF and a lone CR each end one). */
class TextCursor
{
public:
    TextCursor (const std::uint8_t* text, std::size_t size)
        : p (text)
        , end (text + size)
    {
    }

    bool atEnd() const noexcept { return p >= end; }
    std::size_t line() const noexcept { return currentLine; }

    /** Moves to the next ':' or the end of the text. Returns false, with line() naming where it
        stands, when visible text other than a record is on the way and is not allowed. */
    bool skipToRecord (bool anyTextAllowed)
    {
        // The cursor's state in locals while it runs, here and in readRecord: the bytes a record
        // stores could alias members, which the compiler would then reload for every character.
        auto* q = p;
        auto lineNumber = currentLine;
        auto afterCarriageReturn = previousWasCarriageReturn;
        bool textFound = false;

        for (; q < end; ++q)
        {
            const auto c = charClasses[*q];

            if (c == colon)
                break;

            if (c == carriageReturn || (c == lineFeed && !afterCarriageReturn))
            {
                ++lineNumber;
            }
            else if (!anyTextAllowed && !isLineEnd (c) && isVisible (*q))
            {
                textFound = true;
                break;
            }

            afterCarriageReturn = c == carriageReturn;
        }

        p = q;
        currentLine = lineNumber;
        previousWasCarriageReturn = afterCarriageReturn;
        return !textFound;
    }

    /** Reads the record whose ':' is under the cursor, up to the end of its line or the next ':'.
        An end-of-file record ends at its checksum: nothing after it is read. */
    void readRecord (Record& record)
    {
        auto* q = p + 1;
        std::size_t numBytes = 0;
        std::uint8_t sum = 0;
        bool hasForeignCharacter = false;
        int pendingNibble = -1;

        // After the four header bytes the record's type is known; only an end-of-file record
        // then gets an end of its own.
        constexpr auto headerSize = (std::size_t) 4;
        auto stopAfter = headerSize;

        // Stores a byte; true when the record has all the bytes it may have.
        const auto add = [&] (std::uint8_t byte)
        {
            if (numBytes < Record::capacity)
                record.bytes[numBytes] = byte;

            ++numBytes;
            sum = (std::uint8_t) (sum + byte);

            // Taken once per record (twice for an end-of-file record); marked so that the
            // compiler keeps the digit loop tight, which is most of the reader's time.
            if (numBytes == stopAfter) [[unlikely]]
            {
                if (stopAfter != headerSize)
                    return true;

                stopAfter = record.bytes[3] == (std::uint8_t) RecordType::endOfFile
                                ? headerSize + record.bytes[0] + 1
                                : std::numeric_limits<std::size_t>::max();
            }

            return false;
        };

        bool complete = false;

        while (!complete && q < end)
        {
            // Pairs of digits, nearly all of a record. Every class from 16 up is no digit.
            while (pendingNibble < 0 && q + 1 < end && (charClasses[q[0]] | charClasses[q[1]]) < 16)
            {
                complete = add ((std::uint8_t) ((charClasses[q[0]] << 4) | charClasses[q[1]]));
                q += 2;

                if (complete)
                    break;
            }

            if (complete || q >= end)
                break;

            // A digit apart from its partner, white space, the record's end or a stray character.
            const auto c = charClasses[*q];

            if (c < 16)
            {
                if (pendingNibble < 0)
                {
                    pendingNibble = c;
                }
                else
                {
                    complete = add ((std::uint8_t) ((pendingNibble << 4) | c));
                    pendingNibble = -1;
                }
            }
            else if (c == colon || isLineEnd (c))
            {
                break;
            }
            else if (isVisible (*q)) // skipping it would shift the digits after it into other bytes
            {
                hasForeignCharacter = true;
            }

            ++q;
        }

        p = q;
        previousWasCarriageReturn = false;
        record.numBytes = numBytes;
        record.sum = sum;
        record.line = currentLine;
        record.hasForeignCharacter = hasForeignCharacter;
        record.hasUnpairedDigit = pendingNibble >= 0;
    }

private:
    const std::uint8_t* p;
    const std::uint8_t* const end;
    std::size_t currentLine = 1;
    bool previousWasCarriageReturn = false;
};

class Reader
{
public:
    Reader (HexImage& imageToFill, const HexConsoleSink& printToUse, HexRefusal& refusalToFill)
        : image (imageToFill)
        , print (printToUse)
        , refusal (refusalToFill)
    {
    }

    /** True to go on, false when the text is unusable (already reported). */
    bool handle (const Record& record)
    {
        if (const auto* fault = faultOf (record))
            return refuse (fault, record.line);

        switch ((RecordType) record.type())
        {
            case RecordType::data:
                return storeData (record);

            case RecordType::endOfFile:
                endOfFileSeen = true;
                break;

            case RecordType::extendedSegmentAddress:
                base = record.addressField() << 4;
                break;

            case RecordType::extendedLinearAddress:
                base = record.addressField() << 16;
                break;

            case RecordType::startSegmentAddress:
            case RecordType::startLinearAddress:
                // Where the processor starts running: nothing to store.
                break;
        }

        return true;
    }

    /** Writes why the text is refused and keeps the reason; always false. */
    bool refuse (const char* reason, std::size_t line = 0)
    {
        refusal = {reason, line};
        print (refusalText (refusal));
        return false;
    }

    /** Rejects visible text that stands between two records. */
    bool rejectTextOutsideRecords (std::size_t line)
    {
        return refuse (NEEDS_TRANS ("Invalid hex record at line {line}: text outside a record"), line);
    }

    bool finish()
    {
        if (!endOfFileSeen)
            return refuse (NEEDS_TRANS ("No end of file record in hex file"));

        if (lowest == 0xffffffffu || highest == 0)
            return refuse (NEEDS_TRANS ("No valid data in hex file"));

        return true;
    }

    bool endOfFileSeen = false;

private:
    HexImage& image;
    const HexConsoleSink& print;
    HexRefusal& refusal;

    // Set by the last extended segment (02) or extended linear (04) address record, whichever
    // came last. Each data record starts at base + its own offset: nothing carries over from
    // the record before it.
    std::uint32_t base = 0;
    std::uint32_t lowest = 0xffffffffu;
    std::uint32_t highest = 0;

    /** Why the record cannot be read as its writer meant it (a refusal's template), or nullptr
        when it can. */
    static const char* faultOf (const Record& record)
    {
        if (record.hasForeignCharacter)
            return NEEDS_TRANS ("Invalid hex record at line {line}: character that is not a hex digit");

        if (record.hasUnpairedDigit)
            return NEEDS_TRANS ("Invalid hex record at line {line}: odd number of hex digits");

        // Length, address, type and checksum at the least.
        if (record.numBytes < 5)
            return NEEDS_TRANS ("Invalid hex record at line {line}: record cut short");

        const auto type = record.type();

        if (type > (std::uint8_t) RecordType::startLinearAddress)
            return NEEDS_TRANS ("Invalid hex record at line {line}: unknown record type");

        const auto dataBytesPresent = record.numBytes - 5;

        if (type == (std::uint8_t) RecordType::extendedSegmentAddress ||
            type == (std::uint8_t) RecordType::extendedLinearAddress)
        {
            if (record.count() < 2 || dataBytesPresent < 2)
                return NEEDS_TRANS ("Invalid hex record at line {line}: address record too short");

            if (record.count() > 2)
                return NEEDS_TRANS ("Invalid hex record at line {line}: address record too long");
        }

        if (record.numBytes != record.count() + 5)
            return NEEDS_TRANS ("Invalid hex record at line {line}: byte count does not match");

        if (record.sum != 0)
            return NEEDS_TRANS ("Invalid hex record at line {line}: bad checksum");

        return nullptr;
    }

    bool storeData (const Record& record)
    {
        const auto count = record.count();

        if (count == 0)
            return true;

        // Past the top of the address space the bytes would wrap into window 0, the one window
        // that is flashed.
        const auto start = (std::uint64_t) base + record.offset();

        if (start + count - 1 > 0xffffffffu)
            return refuse (NEEDS_TRANS ("Invalid hex record at line {line}: data beyond the 4 GiB address space"),
                           record.line);

        const auto address = (std::uint32_t) start;
        lowest = std::min (lowest, address);
        highest = std::max (highest, address + (std::uint32_t) (count - 1));

        if (!image.setBytes (address, record.bytes.data() + 4, count))
            return refuse (NEEDS_TRANS ("Hex file needs more than 255 address windows"));

        return true;
    }
};
} // namespace

std::string refusalText (const HexRefusal& refusal)
{
    std::string text (refusal.reason != nullptr ? refusal.reason : "");
    const std::string place ("{line}");

    if (const auto at = text.find (place); at != std::string::npos)
        text.replace (at, place.size(), std::to_string (refusal.line));

    return text;
}

bool parseHexImage (const std::uint8_t* text, std::size_t size, HexImage& image, const HexConsoleSink& printToUse,
                    HexRefusal* refusalToFill)
{
    HexRefusal ignored;
    auto& refusal = refusalToFill != nullptr ? *refusalToFill : ignored;
    refusal = {};

    const HexConsoleSink print = [&printToUse] (const std::string& line)
    {
        if (printToUse)
            printToUse (line);
    };

    if (const auto* zero = size > 0 ? std::memchr (text, 0, size) : nullptr)
        size = (std::size_t) ((const std::uint8_t*) zero - text);

    Reader reader (image, print, refusal);

    if (size == 0)
        return reader.refuse (NEEDS_TRANS ("No data in hex file"));

    TextCursor cursor (text, size);
    Record record;

    // Intel HEX records start at a colon: whatever stands before the first one is not a record.
    cursor.skipToRecord (true);

    while (!cursor.atEnd())
    {
        cursor.readRecord (record);

        if (!reader.handle (record))
            return false;

        // The end-of-file record is the last thing read: tools put comments after it.
        if (reader.endOfFileSeen)
            break;

        if (!cursor.skipToRecord (false))
            return reader.rejectTextOutsideRecords (cursor.line());
    }

    return reader.finish();
}
} // namespace zelvo
