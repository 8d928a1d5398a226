# Bash completion for tarvex: the flags, the print styles after -p, file names otherwise.

# The flags each mode takes, and those of them that a run takes once.
_tarvex_document_flags='-o -e -p -f -s -v -t -T -l -L -n -V -u'
_tarvex_raw_flags='-i -o -e -t -T -l -L'
_tarvex_once_flags='-i -o -p'

# Completes $1 as a file name, keeping names with spaces whole.
_tarvex_files()
{
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$1"))
}

# Prints the flags the program takes as word $1 of the command line: those
# of the mode that the first argument chose, less those taken once that a
# word before $1 gave already.
_tarvex_flags_at()
{
    local at=$1 i flag flags given=' '
    if ((at == 1)); then
        echo "-r $_tarvex_document_flags --help --version"
        return
    fi
    flags=$_tarvex_document_flags
    [[ ${COMP_WORDS[1]} == -r* ]] && flags=$_tarvex_raw_flags
    # A word that begins with "-" is a flag, whatever comes after its letter.
    for ((i = 1; i < at; i++)); do
        [[ ${COMP_WORDS[i]} == -* ]] && given+="${COMP_WORDS[i]:0:2} "
    done
    for flag in $flags; do
        [[ " $_tarvex_once_flags " == *" $flag "* && $given == *" $flag "* ]] || printf '%s ' "$flag"
    done
}

# Whether the program takes flag $2 as word $1.
_tarvex_takes()
{
    [[ " $(_tarvex_flags_at "$1") " == *" $2 "* ]]
}

_tarvex()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # The value of the flag before, when it is a separate argument; nothing
    # where the program refuses that flag there.
    case $prev in
    -p | -i | -o | -e | -f | -s | -v)
        _tarvex_takes $((COMP_CWORD - 1)) "$prev" || return
        ;;
    esac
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
        _tarvex_takes "$COMP_CWORD" -p || return
        COMPREPLY=($(compgen -P -p -W 'fixed varying symbol' -- "${cur#-p}"))
        ;;
    -*)
        COMPREPLY=($(compgen -W "$(_tarvex_flags_at "$COMP_CWORD")" -- "$cur"))
        # -t, -T and -L take their value attached, so no space may follow them.
        if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == -[tTL] ]]; then
            compopt -o nospace 2>/dev/null
        fi
        ;;
    *)
        # Raw mode converts the -i file alone and refuses file arguments.
        [[ ${COMP_WORDS[1]} == -r* ]] && ((COMP_CWORD > 1)) && return
        _tarvex_files "$cur"
        ;;
    esac
}

complete -F _tarvex tarvex
