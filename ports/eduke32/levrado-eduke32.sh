# Levrado-Datei 1.0: one of the wrappers Levrado installs for the EDuke32 port.
# Shared by Levrado's wrappers for the EDuke32 family of native ports (duke3d.exe,
# build.exe and the others in this folder); each wrapper sources it from the folder of its
# own file, links resolved, so a wrapper linked into the game directory finds it too.
# Levrado starts the game's programs under their DOS names with DOS switches ("/l1 /v2",
# "/q4 /a") in the level's directory; on Linux the ports take only "-" switches and ignore
# the others.

# The directory of the name the wrapper was started through (the game directory, also when
# the wrapper there is a link), as an absolute path. Command substitution drops every
# newline at the end of its output, and a directory's name may end in one: the "x" after
# it keeps them.
case $0 in
    */*) wrapper_dir=${0%/*} ;;
    *) wrapper_dir=. ;;
esac
if absolute=$(CDPATH='' cd -- "${wrapper_dir:-/}" && pwd && echo x); then
    wrapper_dir=${absolute%?x}
fi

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

# A UDP port above 1024 that no socket of this computer is bound to (the port's servers use
# UDP), chosen at random among 20000 to 59999.
free_udp_port() {
    while :; do
        candidate=$(( $(od -An -N2 -tu2 /dev/urandom) % 40000 + 20000 ))
        hex=$(printf '%04X' "$candidate")
        if ! cat /proc/net/udp /proc/net/udp6 2>/dev/null | grep -q ":$hex "; then
            printf '%s\n' "$candidate"
            return
        fi
    done
}

# Ten random letters and digits for a network game's password.
random_password() {
    LC_ALL=C tr -dc 'a-km-z2-9' </dev/urandom | head -c 10
}

# Shows TEXT and ends the wrapper.
refuse() {
    show_message "$1"
    exit 1
}

# Whether SWITCH (with its "-") is one of the ports' switches that take the next argument
# as their value; the ports compare the names without regard to case. One list for both
# programs: each ignores the other's few extra names.
takes_value() {
    case $(printf '%s' "$1" | tr '[:upper:]' '[:lower:]') in
        -addon | -cachesize | -cfg | -clipmap | -conf | -connect | -d | -g | -game_dir | -gamegrp | -grp | \
            -h | -j | -map | -mh | -mx | -name | -namesfile | -password | -port | -rts | -x)
            return 0
            ;;
    esac
    return 1
}

# The level named by LEVEL ("-map LEVEL", or a level file given on its own) as the port must
# get it: the port strips every leading "/" from the name and looks the rest up in its
# search paths only, its working directory first. So a level named with its directory
# becomes its file name, with the port working in that directory: there no copy anywhere
# else can win over it. Levrado starts the port in the level's directory already; a level
# elsewhere moves the port there, and the directory it was started in stays among its
# search paths (-j), for the game's data. A name that begins with "-" (such as -dash.map)
# gets "./" in front: the port would read it as a switch. Sets `level`.
place_level() {
    place_level_in "$1"
    case $level in
        -*) level=./$level ;;
    esac
}
place_level_in() {
    level=$1
    case $1 in
        */*) ;;
        *) return 0 ;;
    esac
    level_dir=${1%/*}
    if there=$(CDPATH='' cd -P -- "${level_dir:-/}" 2>/dev/null && pwd -P && echo x); then
        there=${there%?x}
    else
        return 0  # no such directory: the port says that it finds no such level
    fi
    level=${1##*/}
    [ "$there" = "$start_dir" ] && return 0
    cd -- "$there" || exit 1
    search_start_dir=yes
}

# Starts the port's program NAME with the remaining arguments. Each whole argument "/" + a
# switch letter Levrado's commands use (l, v, q, m, a) + optional digits becomes its "-"
# form; the value after a switch that takes one passes unchanged, but for the level (see
# place_level); everything else passes unchanged.
run_port() {
    port_name=$1
    shift
    port=$(find_port "$port_name")
    [ -n "$port" ] || refuse "Das Programm \"$port_name\" des EDuke32-Ports wurde weder im Verzeichnis \"$wrapper_dir\" noch im Suchpfad (PATH) gefunden. Bitte installieren Sie den Port oder kopieren Sie \"$port_name\" in dieses Verzeichnis."
    start_dir=$(pwd -P && echo x)
    start_dir=${start_dir%?x}
    search_start_dir=
    value_of=
    for argument do
        shift
        if [ -n "$value_of" ]; then
            if [ "$value_of" = level ]; then
                place_level "$argument"
                argument=$level
            fi
            value_of=
        else
            case $argument in
                -[mM][aA][pP]) value_of=level ;;
                -*.[mM][aA][pP])
                    # Levrado's level file whose name begins with "-", else a switch.
                    if [ -f "$argument" ]; then
                        place_level "$argument"
                        argument=$level
                    else
                        takes_value "$argument" && value_of=switch
                    fi
                    ;;
                -*) takes_value "$argument" && value_of=switch ;;
                *.[mM][aA][pP])
                    place_level "$argument"
                    argument=$level
                    ;;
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
    [ -z "$search_start_dir" ] || set -- "$@" -j "$start_dir"
    # A wrapper may have something done in the port's working directory first.
    [ -z "${before_port:-}" ] || "$before_port"
    exec "$port" "$@"
}
