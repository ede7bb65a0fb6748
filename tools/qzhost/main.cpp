// qzhost: loads the channel-expert module and drives it from the command line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "qzhost/tModuleLoader.h"
#include "qzkob/tClass.h"
#include "runTask.h"

namespace {

// Returns a string that owns the text, so callers may pass c_str() of the temporary to printf: it
// lives until the end of that statement.
std::string versionText(tZRVersion version) {
    char text[32];
    version.toString(text, sizeof text);
    return text;
}

// Exit codes: 0 success, 1 a channel failed, 2 unusable input (module, file).
constexpr int kExitUnusable = nQZHOST::kExitUnusable;

// Gives 0 or the exit code to return, so callers can write the load and the early return as one
// if. The reason goes to standard error, which keeps standard output for results.
int loadOrExplain(nQZHOST::tModuleLoader& loader, const std::string& path) {
    if (loader.load(path) == 0)
        return 0;
    std::fprintf(stderr, "qzhost: %s\n", loader.getError().c_str());
    return kExitUnusable;
}

// The module's versions; withTool puts the tool's own first (--version).
int runVersion(const std::string& path, bool withTool) {
    // Printed before the load, so the tool's own version appears even when the module cannot be
    // loaded.
    if (withTool)
        std::printf("qzhost %s\n", QZ_TOOL_VERSION);
    nQZHOST::tModuleLoader loader;
    if (int rc = loadOrExplain(loader, path))
        return rc;
    if (withTool)
        std::printf("module %s\n", path.c_str());
    std::printf("current version:            0x%08X %s\n", loader.getCurrentVersion().getValue(),
                versionText(loader.getCurrentVersion()).c_str());
    std::printf("oldest compatible version:  0x%08X %s\n", loader.getOldestCompatibleVersion().getValue(),
                versionText(loader.getOldestCompatibleVersion()).c_str());
    return 0;
}

int runClasses(const std::string& path) {
    nQZHOST::tModuleLoader loader;
    if (int rc = loadOrExplain(loader, path))
        return rc;
    // Starts at the loader's index, so classes registered at lower indexes are left out of the
    // list.
    for (uint32_t i = loader.getFirstClassIndex(); i < nQZKOB100::kobRegisteredClassCount(); ++i)
        std::printf("%s\n", nQZKOB100::kobRegisteredClassName(i));
    return 0;
}

int runTask(const std::string& path, const std::string& taskPath, const std::string& format) {
    nQZHOST::tModuleLoader loader;
    if (int rc = loadOrExplain(loader, path))
        return rc;
    // A word other than json or csv means a table; main's IsMember check has already refused words
    // outside the three.
    const nQZHOST::tOutputFormat chosen = format == "json"  ? nQZHOST::tOutputFormat::kJson
                                          : format == "csv" ? nQZHOST::tOutputFormat::kCsv
                                                            : nQZHOST::tOutputFormat::kTable;
    // The task and its experts are gone before the module is unloaded.
    return nQZHOST::runTaskFile(taskPath, chosen);
}

// Repeats the names passed to add_subcommand in main, for the error messages; a new subcommand has
// to be added in both places.
constexpr char kSubcommands[] = "version, classes, run, demo, help";

constexpr char kFooter[] = R"(Exit codes:
  0  every channel succeeded
  1  a channel reported an error (the others still ran)
  2  the task file, the module or the command line cannot be used (one line on standard error)

Environment:
  QZTOVKU_MODULE  the module library to load when --module is not given)";

} // namespace

// After parsing, the tests run in a fixed order and the first that holds ends the program: help,
// leftover words, --version, then the subcommands. Moving one changes which wins when several are
// given.
int main(int argc, char** argv) {
    CLI::App app{"qzhost: a stand-in host for the channel-expert module"};
    app.footer(kFooter);
    // Options of the tool may also follow the subcommand ("qzhost run task.json --module m.so").
    app.fallthrough();
    // The default is in place before parsing, and the option overwrites it when it is given.
    std::string modulePath = nQZHOST::defaultModulePath();
    app.add_option(
        "--module", modulePath,
        "path of the module library (default: $QZTOVKU_MODULE, else the module beside the host library)");
    bool showVersion = false;
    app.add_flag("--version", showVersion, "print the tool's version and the module's versions");

    // CLI11 copies settings such as fallthrough to a subcommand when it is made, so the call above
    // has to stay ahead of these lines.
    CLI::App* version =
        app.add_subcommand("version", "print the module's current and oldest compatible versions");
    CLI::App* classes = app.add_subcommand("classes", "print every class the module registers, in order");
    CLI::App* run = app.add_subcommand("run", "run a task file: build, verify and convert its channels");
    CLI::App* demo =
        app.add_subcommand("demo", "run the built-in thermocouple task and print volts and degrees");
    CLI::App* help = app.add_subcommand("help", "print this help");
    std::string taskPath;
    std::string format = "table";
    // The parser keeps references to taskPath and format and writes them during parse, so both
    // must live at least that long.
    run->add_option("task", taskPath, "the task file (JSON), or - for standard input")->required();
    run->add_option("--format", format, "output format")
        ->check(CLI::IsMember({"table", "csv", "json"}))
        ->capture_default_str();
    // An unknown word is named below, not left to the parser's generic message.
    app.allow_extras();
    for (CLI::App* subcommand : {version, classes, run, demo, help})
        subcommand->allow_extras(false);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the help or the error. A request for help also arrives as an exception, with
        // code 0. The parser's other codes all become 2, so none can be mistaken for 1, a failed
        // channel.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : kExitUnusable;
    }
    if (help->parsed()) {
        std::printf("%s", app.help().c_str());
        return 0;
    }
    // Comes before --version and the subcommands, so a mistyped word stops the program instead of
    // being passed over. The first leftover word is the one named.
    if (!app.remaining().empty()) {
        const std::string word = app.remaining().front();
        if (!word.empty() && word[0] == '-')
            std::fprintf(stderr, "qzhost: unknown option \"%s\"; qzhost --help lists the options\n",
                         word.c_str());
        else
            std::fprintf(stderr, "qzhost: unknown subcommand \"%s\" (the subcommands: %s)\n", word.c_str(),
                         kSubcommands);
        return kExitUnusable;
    }
    // Wins over a subcommand: with both --version and classes given, the versions are printed and
    // the classes are not listed.
    if (showVersion)
        return runVersion(modulePath, true);
    if (version->parsed())
        return runVersion(modulePath, false);
    if (classes->parsed())
        return runClasses(modulePath);
    if (run->parsed())
        return runTask(modulePath, taskPath, format);
    if (demo->parsed()) {
        // The loader lives until runDemo has returned, so the module stays loaded while the demo's
        // task uses it.
        nQZHOST::tModuleLoader loader;
        if (int rc = loadOrExplain(loader, modulePath))
            return rc;
        return nQZHOST::runDemo();
    }
    // Reached when the command line gives no subcommand and no --version, as with a bare qzhost.
    std::fprintf(stderr,
                 "qzhost: a subcommand is required (the subcommands: %s); qzhost --help explains them\n",
                 kSubcommands);
    return kExitUnusable;
}
