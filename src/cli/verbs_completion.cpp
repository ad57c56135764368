// tq58nctl completion bash: a bash completion script made from the command line itself (its
// verbs and options as CLI11 holds them) and from the names the parsers take (buttons, function
// words, keys, modifiers, media keys), so that the script never drifts from the program.

#include <iostream>
#include <sstream>

#include "cli/function_words.h"
#include "cli/parse.h"
#include "cli/verbs.h"

namespace tq58n::cli {

namespace {

// Space-separated, with no leading or trailing space; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// Only long names, each prefixed with --; single-letter names are left out of the completion
// words.
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const auto& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

// One case line per command path: its subcommands and its own options.
void writeCommandWords(std::ostream& out, CLI::App& app, const std::string& path,
                       std::vector<std::string>& valued) {
    // The line's words are the child subcommands followed by the options. The case pattern is
    // quoted, so a nested path such as 'virtual press' is one pattern.
    std::vector<std::string> words;
    const auto children = app.get_subcommands([](CLI::App*) { return true; });
    for (CLI::App* child : children) words.push_back(child->get_name());
    for (const auto& name : optionNames(app)) words.push_back(name);
    out << "        '" << path << "') echo '" << joined(words) << "' ;;\n";
    // Options that take a value (non-positional, at least one expected) are collected from every
    // level into one list. The driver uses that list to skip the word after such an option.
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || option->get_expected_min() == 0) continue;
        for (const auto& name : option->get_lnames()) valued.push_back("--" + name);
    }
    // Depth-first, so each command path, the root's empty one included, gets its own case line.
    for (CLI::App* child : children) {
        writeCommandWords(
            out, *child, path.empty() ? child->get_name() : path + " " + child->get_name(), valued);
    }
}

std::vector<std::string> buttonWords() {
    std::vector<std::string> words;
    // Buttons 0 to 15, each by the name buttonArgumentName gives it.
    for (int button = 0; button < 16; ++button) words.push_back(buttonArgumentName(button));
    return words;
}

// The function's own words after "button PROFILE BUTTON FUNCTION".
std::string functionCases() {
    std::string cases;
    // Only forms with following words get a case. These lines go in after the driver's fixed
    // button:3:media and button:3:key patterns, and bash takes the first match, so the fixed ones
    // win for the same word.
    for (const auto& form : kFunctionWordForms) {
        if (!form.next.empty()) {
            cases += "        'button:3:" + std::string(form.word) + "') words='" +
                     std::string(form.next) + "' ;;\n";
        }
    }
    return cases;
}

// The shell function bash calls. Its case key is path, argument count and third argument, so after
// button PROFILE BUTTON FUNCTION the count is 3 and the third argument is the function word.
// __FUNCTION_CASES__ is replaced by functionCases' lines.
constexpr const char* kDriver = R"(
_tq58nctl() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local path='' word words='' i skip=0
    local -a args=()
    # The command path (verb and sub-verb) and the arguments after it; options and their
    # values are skipped, --virtual-mouse=STATE comes split at '='.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((skip)); then skip=0; continue; fi
        if [[ $word == = ]]; then skip=1; continue; fi
        if [[ $word == -* ]]; then
            [[ " $_tq58nctl_valued " == *" $word "* ]] && skip=1
            continue
        fi
        if ((${#args[@]} == 0)) && [[ " $(_tq58nctl_words "$path") " == *" $word "* ]]; then
            path=${path:+$path }$word
        else
            args+=("$word")
        fi
    done
    if ((skip)) || [[ $cur == = ]]; then
        [[ $cur == = ]] && cur=''
        case $prev in
            --mode) words=$_tq58nctl_modes ;;
            --memory-kib) words='8 16 32 64' ;;
            --language) words='1033 1041' ;;
            *) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        esac
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_tq58nctl_words "$path") $_tq58nctl_globals" -X '!-*' -- "$cur"))
        return
    fi
    case "$path:${#args[@]}:${args[2]-}" in
        button:1:* | 'virtual press:1:'*) words=$_tq58nctl_buttons ;;
        button:2:*) words=$_tq58nctl_functions ;;
        button:3:media) words=$_tq58nctl_media ;;
        button:4:macro) words=$_tq58nctl_modes ;;
        angle-snap:0:*) words='on off' ;;
        button:3:key)
            if [[ $cur == *+* ]]; then
                COMPREPLY=($(compgen -P "${cur%+*}+" -W "$_tq58nctl_modifiers $_tq58nctl_keys" -- "${cur##*+}"))
            else
                COMPREPLY=($(compgen -W "$(printf '%s+ ' $_tq58nctl_modifiers) $_tq58nctl_keys" -- "$cur"))
            fi
            [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *+ ]] && compopt -o nospace 2>/dev/null
            return
            ;;
__FUNCTION_CASES__        *)
            if ((${#args[@]} == 0)); then
                words=$(_tq58nctl_words "$path")
                words=$(printf '%s\n' $words | grep -v '^-')
            fi
            ;;
    esac
    if [[ -n $words ]]; then
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _tq58nctl tq58nctl
)";

}  // namespace

// Written in order: _tq58nctl_words (the words after each command path), the word lists as shell
// variables, then the driver, which uses both.
std::string bashCompletionScript(CLI::App& root) {
    std::ostringstream out;
    out << "# bash completion for tq58nctl, written by 'tq58nctl completion bash'.\n\n";
    out << "_tq58nctl_words() {\n    case \"$1\" in\n";
    std::vector<std::string> valued;
    writeCommandWords(out, root, "", valued);
    out << "    esac\n}\n";
    out << "_tq58nctl_globals='" << joined(optionNames(root)) << "'\n";
    out << "_tq58nctl_valued='" << joined(valued) << "'\n";
    out << "_tq58nctl_buttons='" << joined(buttonWords()) << "'\n";
    std::vector<std::string> functionWords;
    for (const auto& form : kFunctionWordForms) functionWords.emplace_back(form.word);
    out << "_tq58nctl_functions='" << joined(functionWords) << "'\n";
    out << "_tq58nctl_modes='" << kMacroModeWords << "'\n";
    out << "_tq58nctl_keys='" << joined(keyWords()) << "'\n";
    out << "_tq58nctl_modifiers='" << joined(modifierWords()) << "'\n";
    // Default-constructed tables, the state userTexts starts from before loading a language, so
    // the media names do not follow the user's language.
    out << "_tq58nctl_media='" << joined(mediaWords(texts::TextTables())) << "'\n";
    std::string driver = kDriver;
    const std::string marker = "__FUNCTION_CASES__";
    // The marker occurs once in kDriver; replace puts the function cases just before the default
    // pattern.
    driver.replace(driver.find(marker), marker.size(), functionCases());
    out << driver;
    return out.str();
}

void addCompletionVerbs(CLI::App& app, Action& selected) {
    auto* completion = app.add_subcommand("completion", "Shell completion scripts");
    // completion alone is a usage error; one shell must be named.
    completion->require_subcommand(1);
    auto* bash = completion->add_subcommand(
        "bash",
        "Print the bash completion script (installed as "
        "/usr/share/bash-completion/completions/tq58nctl by the package)");
    // app is the root command line, captured by reference. The script is built when the action
    // runs, after every add*Verbs call, so it holds every verb whatever order they were added in.
    bash->callback([&app, &selected] {
        selected = [&app](const GlobalOptions&, const Reporter&) {
            std::cout << bashCompletionScript(app);
            return static_cast<int>(kSuccess);
        };
    });
}

}  // namespace tq58n::cli
