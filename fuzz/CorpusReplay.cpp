// Runs the fuzz target once over every file of the given folders (or files), as ctest's quick
// check that the corpus still passes the reader's own checks; the random search is libFuzzer's.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char* argv[])
{
    int replayed = 0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File given (juce::String::fromUTF8 (argv[i]));
        auto files =
            given.isDirectory() ? given.findChildFiles (juce::File::findFiles, false) : juce::Array<juce::File>{given};

        if (!given.exists())
        {
            std::fprintf (stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }

        files.sort();

        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;

            if (!file.loadFileAsData (bytes))
            {
                std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }

            LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
            ++replayed;
        }
    }

    std::printf ("replayed %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
