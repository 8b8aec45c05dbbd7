# Shared by Levrado's wrappers for the EDuke32 family of native ports (duke3d.exe,
# build.exe and the others in this folder); each wrapper sources it from its own folder.
# Levrado starts the game's programs under their DOS names with DOS switches ("/l1 /v2",
# "/q4 /a"); on Linux the ports take only "-" switches and ignore the others.

wrapper_dir=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)

# The port's program NAME beside the wrapper, else along PATH; nothing when there is none.
find_port() {
    if [ -f "$wrapper_dir/$1" ] && [ -x "$wrapper_dir/$1" ]; then
        printf '%s\n' "$wrapper_dir/$1"
    else
        command -v -- "$1" 2>/dev/null || true
    fi
}

# Shows TEXT in a dialog: the wrappers start detached, without a terminal. The first
# dialog program found is used, and only one: closing its box with Esc is no reason to
# show the text again in another.
show_message() {
    printf 'Levrado: %s\n' "$1" >&2
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || return 0
    if command -v zenity >/dev/null 2>&1; then
        zenity --error --no-markup --title=Levrado --text="$1" 2>/dev/null
    elif command -v kdialog >/dev/null 2>&1; then
        kdialog --title Levrado --error "$1" 2>/dev/null
    elif command -v xmessage >/dev/null 2>&1; then
        # xmessage neither wraps lines nor shows UTF-8: its standard font holds Latin-1,
        # where the German letters are.
        printf '%s\n' "$1" | iconv -f UTF-8 -t ISO-8859-1//TRANSLIT 2>/dev/null | fold -s -w 64 |
            xmessage -title Levrado -center -buttons OK:0 -default OK -file - 2>/dev/null
    fi
}

# Shows TEXT and ends the wrapper.
refuse() {
    show_message "$1"
    exit 1
}

# Starts the port's program NAME with the remaining arguments, each whole argument "/" +
# a switch letter Levrado's commands use (l, v, q, m, a) + optional digits turned into its
# "-" form. The argument after "-map" (a level's name or full path, which may begin with
# "/") and everything else pass unchanged.
run_port() {
    port_name=$1
    shift
    port=$(find_port "$port_name")
    [ -n "$port" ] || refuse "Das Programm \"$port_name\" des EDuke32-Ports wurde weder im Verzeichnis \"$wrapper_dir\" noch im Suchpfad (PATH) gefunden. Bitte installieren Sie den Port oder kopieren Sie \"$port_name\" in dieses Verzeichnis."
    after_map=
    for argument do
        shift
        if [ -n "$after_map" ]; then
            after_map=
        else
            case $argument in
                -[mM][aA][pP]) after_map=yes ;;
                /[lLvVqQmMaA]*)
                    case ${argument#/?} in
                        *[!0-9]*) ;;
                        *) argument=-${argument#/} ;;
                    esac
                    ;;
            esac
        fi
        set -- "$@" "$argument"
    done
    exec "$port" "$@"
}
