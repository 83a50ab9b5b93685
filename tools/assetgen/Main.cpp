// orvane_assetgen <manifest> <output folder> [<panel table>]
// Writes every generated asset of a product's resource manifest into the folder (see AssetManifest.h);
// a "panel" image shows the names, title and scale marks of the panel table (see PanelLayout.h).

#include "tools/assetgen/AssetWriters.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: orvane_assetgen <manifest> <output folder> [<panel table>]\n";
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

    orvane::PanelLayout panel;
    if (argc == 4)
    {
        const auto table = cwd.getChildFile (argv[3]);
        if (!table.existsAsFile())
        {
            std::cerr << "error: no panel table at " << table.getFullPathName() << "\n";
            return 2;
        }
        juce::StringArray tableErrors;
        panel = orvane::PanelLayout::parse (table.loadFileAsString(), tableErrors);
        for (const auto& e : tableErrors)
            errors.add (table.getFileName() + ": " + e);
    }

    juce::ScopedJuceInitialiser_GUI juce; // fonts for the panel's names
    folder.createDirectory();

    for (const auto& entry : entries)
        if (entry.isGenerated())
            if (const auto error = orvane::assets::writeAsset (entry, folder, panel); error.isNotEmpty())
                errors.add (error);

    for (const auto& e : errors)
        std::cerr << "error: " << manifest.getFileName() << ": " << e << "\n";
    return errors.isEmpty() ? 0 : 3;
}
