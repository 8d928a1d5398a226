# Bash completion for tarvex: the flags, the print styles after -p, file names otherwise.

# Completes $1 as a file name, keeping names with spaces whole.
_tarvex_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$1"))
}

_tarvex()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # The value of the flag before, when it is a separate argument.
    case $prev in
    -p)
        COMPREPLY=($(compgen -W 'fixed varying symbol' -- "$cur"))
        return
        ;;
    -i | -o | -e)
        _tarvex_files "$cur"
        return
        ;;
    -f | -s | -v)
        return  # a font, a size or a line spacing: free text
        ;;
    esac

    case $cur in
    -p*)  # the print style attached to -p
        COMPREPLY=($(compgen -P -p -W 'fixed varying symbol' -- "${cur#-p}"))
        ;;
    -*)
        local flags
        if ((COMP_CWORD == 1)); then
            flags='-r -o -e -p -f -s -v -t -T -l -L -n -V -u --help --version'
        elif [[ ${COMP_WORDS[1]} == -r* ]]; then
            flags='-i -o -e -t -T -l -L'  # raw mode refuses the others
        else
            flags='-o -e -p -f -s -v -t -T -l -L -n -V -u'
        fi
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
        # -t, -T and -L take their value attached, so no space may follow them.
        if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == -[tTL] ]]; then
            compopt -o nospace 2>/dev/null
        fi
        ;;
    *)
        _tarvex_files "$cur"
        ;;
    esac
}

complete -F _tarvex tarvex
