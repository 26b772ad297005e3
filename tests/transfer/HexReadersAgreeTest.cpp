// The reader against two independent ones that every Debian build machine has: python3-intelhex
// (installed by scripts/install-deps.sh) and objcopy from binutils.
#include "HexAddressMap.h"
#include "RandomHexFile.h"

#include "transfer/HexImageReader.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace zelvo
{
namespace
{
/** A fresh folder for the generated files, removed with everything in it afterwards. */
struct ScratchFolder
{
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zelvo-hex-readers", "");
};

/** Runs a command to its end; false, with what it said, when it could not start or failed. */
bool run (const juce::StringArray& command, juce::String& said)
{
    juce::ChildProcess process;

    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        said = "cannot start " + command[0];
        return false;
    }

    said = process.readAllProcessOutput();
    return process.waitForProcessToFinish (60 * 1000) && process.getExitCode() == 0;
}

std::uint8_t byteOf (const HexImage& image, std::uint32_t address)
{
    const auto* segment = image.findSegment (address);
    return segment == nullptr ? (std::uint8_t) 0xff : segment->data[address & 0xffff];
}

/** Runs objcopy on each file, a few at a time, for FILE.bin beside it: the bytes from the lowest
    address a record wrote to the highest, the gaps filled with 0xFF like the image's. Returns
    what objcopy said about each file it failed on. */
std::map<juce::String, juce::String> writeObjcopyBinaries (const juce::Array<juce::File>& hexFiles)
{
    constexpr int atOnce = 8;
    std::map<juce::String, juce::String> failures;

    for (int first = 0; first < hexFiles.size(); first += atOnce)
    {
        std::vector<std::pair<juce::File, std::unique_ptr<juce::ChildProcess>>> running;

        for (int i = first; i < std::min (first + atOnce, hexFiles.size()); ++i)
        {
            const auto& hexFile = hexFiles.getReference (i);
            auto process = std::make_unique<juce::ChildProcess>();

            if (!process->start ({ZELVO_OBJCOPY, "-I", "ihex", "-O", "binary", "--gap-fill", "0xff",
                                  hexFile.getFullPathName(), hexFile.withFileExtension ("bin").getFullPathName()},
                                 juce::ChildProcess::wantStdErr))
                failures[hexFile.getFileName()] = "objcopy did not start";
            else
                running.emplace_back (hexFile, std::move (process));
        }

        for (auto& [hexFile, process] : running)
        {
            const auto said = process->readAllProcessOutput();

            if (!process->waitForProcessToFinish (60 * 1000) || process->getExitCode() != 0)
                failures[hexFile.getFileName()] = "objcopy failed: " + said;
        }
    }

    return failures;
}

/** Compares the image with objcopy's binary. The binary does not say where it starts: that is
    the lowest address of python3-intelhex's map, already found equal to the image. */
std::string differenceFromObjcopy (const HexImage& image, const HexAddressMap& map, const juce::File& binary)
{
    juce::MemoryBlock bytes;
    binary.loadFileAsData (bytes);

    const auto lowest = map.begin()->first;
    const auto span = (std::size_t) (map.rbegin()->first - lowest) + 1;

    if (bytes.getSize() != span)
        return "objcopy wrote " + std::to_string (bytes.getSize()) + " bytes, the image spans " + std::to_string (span);

    for (std::size_t i = 0; i < span; ++i)
    {
        const auto address = lowest + (std::uint32_t) i;

        if (byteOf (image, address) != (std::uint8_t) bytes[i])
            return "at address " + std::to_string (address) + " the image holds " +
                   std::to_string (byteOf (image, address)) + ", objcopy " + std::to_string ((std::uint8_t) bytes[i]);
    }

    return {};
}

TEST (HexReadersAgree, GeneratedFilesGiveTheSameBytesAsPythonIntelHexAndObjcopy)
{
    constexpr std::uint32_t firstSeed = 1, numFiles = 300;
    const ScratchFolder scratch;

    std::vector<RandomHexFile> files;
    juce::StringArray mapAll{ZELVO_DEBIAN_PYTHON, "-B", ZELVO_INTELHEX_MAP};
    juce::Array<juce::File> forObjcopy; // objcopy adds the bases of a 02 and a 04 record in force together

    for (auto seed = firstSeed; seed < firstSeed + numFiles; ++seed)
    {
        files.push_back (hextext::randomHexFile (seed));
        const auto file = scratch.folder.getChildFile (juce::String (seed) + ".hex");
        ASSERT_TRUE (file.replaceWithData (files.back().text.data(), files.back().text.size()));
        mapAll.add (file.getFullPathName());

        if (!files.back().basesStack)
            forObjcopy.add (file);
    }

    juce::String said;
    ASSERT_TRUE (run (mapAll, said)) << said << "(python3-intelhex missing? scripts/install-deps.sh installs it)";
    const auto objcopyFailures = writeObjcopyBinaries (forObjcopy);

    for (auto seed = firstSeed; seed < firstSeed + numFiles; ++seed)
    {
        const auto& text = files[seed - firstSeed].text;
        const auto hexFile = scratch.folder.getChildFile (juce::String (seed) + ".hex");

        HexImage image;
        std::string lines;
        const auto usable = parseHexImage (reinterpret_cast<const std::uint8_t*> (text.data()), text.size(), image,
                                           [&] (const std::string& line) { lines += line; });

        if (!usable)
        {
            ADD_FAILURE() << "seed " << seed << ": " << lines;
            continue;
        }

        const auto map = parseAddressMap (hexFile.withFileExtension ("hex.map").loadFileAsString());
        const auto difference = differenceBetween (image, map);

        if (!difference.empty())
        {
            ADD_FAILURE() << "seed " << seed << ", python3-intelhex: " << difference;
            continue;
        }

        if (!forObjcopy.contains (hexFile))
            continue;

        if (const auto failure = objcopyFailures.find (hexFile.getFileName()); failure != objcopyFailures.end())
            ADD_FAILURE() << "seed " << seed << ", " << failure->second;
        else
            EXPECT_EQ (differenceFromObjcopy (image, map, hexFile.withFileExtension ("bin")), "") << "seed " << seed;
    }

    EXPECT_GT (forObjcopy.size(), (int) numFiles / 2);
}
} // namespace
} // namespace zelvo
