// orvane_assetgen <manifest> <output folder>
// Writes every generated asset of a product's resource manifest into the folder (see AssetManifest.h).

#include "tools/assetgen/AssetWriters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: orvane_assetgen <manifest> <output folder>\n";
        return 1;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto manifest = cwd.getChildFile (argv[1]);
    const auto folder = cwd.getChildFile (argv[2]);

    if (! manifest.existsAsFile())
    {
        std::cerr << "error: no manifest at " << manifest.getFullPathName() << "\n";
        return 2;
    }

    juce::StringArray errors;
    const auto entries = orvane::assets::parseManifest (manifest.loadFileAsString(), errors);

    juce::ScopedJuceInitialiser_GUI juce; // fonts for the frame numbers
    folder.createDirectory();

    for (const auto& entry : entries)
        if (entry.isGenerated())
            if (const auto error = orvane::assets::writeAsset (entry, folder); error.isNotEmpty())
                errors.add (error);

    for (const auto& e : errors)
        std::cerr << "error: " << manifest.getFileName() << ": " << e << "\n";
    return errors.isEmpty() ? 0 : 3;
}
