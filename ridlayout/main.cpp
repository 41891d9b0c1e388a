// ridlayout: the authors' command beside the game's tool. The game never runs it.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "ridlayout/commands.h"
#include "ridlayout/sources.h"

int main(int argc, char** argv) {
    CLI::App app{"ridlayout: check, preview, import and export layout files (.mjo) of Rid Oruvu"};
    app.require_subcommand(1);
    app.set_version_flag("--version", "ridlayout " RIDTOOL_VERSION);

    std::vector<std::string> files;
    ridlayout::ImportOptions importOptions;
    std::uint32_t seed = 0;
    const std::string formats = std::string("plain text (lines \"layer column row\", # comments), ") +
                                (ridlayout::hasXml() ? "GNOME Mahjongg XML maps (every map of the file), "
                                                     : "not GNOME Mahjongg XML maps (left out of this build), ") +
                                "KMahjongg .layout v1.0 and v1.1; chosen by content";
    CLI::App* import = app.add_subcommand(
        "import",
        "Write each layout of the files as DIR/<name>.mjo. Formats: " + formats +
            ". <name> is the map's name, else the file's name without its extension (\"stdin\" for -), "
            "without the characters that the game's settings line or Windows cannot carry in a name "
            "(& = , the character of code 26, \\ / : * ? \" < > |, control characters) and without trailing dots "
            "and spaces; a layout whose name is then empty or a Windows device name (CON, NUL, COM1, ...) is "
            "refused. An existing DIR/<name>.mjo is kept and the layout refused, unless --force is given.");
    import->add_option("FILE", files, "Layout files to import; - reads standard input")->required();
    import->add_option("-o,--output", importOptions.outDir, "Folder for the .mjo files (default: the current folder)");
    import->add_flag("--force", importOptions.force, "Replace a DIR/<name>.mjo that exists already");
    import->add_flag("--deal", importOptions.deal, "Deal faces into the files, as the game's generator does");
    CLI::Option* seedOption =
        import->add_option("--seed", seed, "Seed of the search and the deal (default: the clock)");

    std::string file;
    CLI::App* exporter =
        app.add_subcommand("export", "Print the tiles of a .mjo file as plain text, in the file's order");
    exporter->add_option("FILE", file, "The .mjo file; - reads standard input")->required();

    std::vector<std::string> checked;
    CLI::App* check = app.add_subcommand(
        "check", "Verify .mjo files section by section and replay their removal order; one line per file");
    check->add_option("FILE", checked, "The .mjo files, each read once; - reads standard input")->required();

    std::string png;
    bool order = false;
    CLI::App* show = app.add_subcommand(
        "show",
        "Draw a .mjo file as a PNG picture, faces numbered when dealt. It never writes over its input, "
        "nor over a .mjo file or any other layout file");
    show->add_option("FILE", file, "The .mjo file; - reads standard input (then -o is needed)")->required();
    show->add_option("-o,--output", png, "The picture to write (default: FILE with .png)");
    show->add_flag("--order", order, "Number each tile with the pair of the removal order that takes it off");

    CLI::App* stats = app.add_subcommand(
        "stats",
        "Tiles per layer, tiles free at the start, and for a dealt file the share of random plays that clear it");
    stats->add_option("FILE", file, "The .mjo file; - reads standard input")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "ridlayout: %s (see ridlayout --help)\n", e.what());
        return 2;
    }
    try {
        if (*import) {
            if (*seedOption) importOptions.seed = seed;
            return ridlayout::importLayouts(files, importOptions);
        }
        if (*exporter) return ridlayout::exportLayout(file);
        if (*check) return ridlayout::checkLayouts(checked);
        if (*show) return ridlayout::showLayout(file, png, order);
        return ridlayout::layoutStats(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ridlayout: %s\n", e.what());
        return 1;
    }
}
