#!/bin/sh
# A stand-in for the programs of the EDuke32 port on Linux, installed as eduke32, mapster32
# or kextract. It keeps to the port's rules for its command line and its files (learnt from
# the port's public source; no code of it) and writes what it got and did into
# "<its own path>.log", one line each:
#   got ARG | ignored ARG   each argument, used or not ("/" switches are no switches on
#                           Linux; a file argument counts by its extension)
#   startwindow             the start window opens
#   loaded PATH | notfound NAME   the level it looked up
#   saved PATH              the editor saved its level (this one saves each time it ends,
#                           as a user would after a change; not after -setup)
#   settings PATH           the settings file it wrote
#   cwd DIR                 its working directory after start-up
#   end
# In a network game (-server or -connect) eduke32 plays on until it is ended: it writes the
# port's own log lines into eduke32.log in its working directory, one line into
# "<its own path>.net" ("server PORT PASSWORD DIR" or "client HOST:PORT PASSWORD DIR"), and
# meets the others in the folder "<its own path>.d": the server leaves "server" there
# ("PORT PASSWORD"); a client gets one handshake, which succeeds when that file matches
# and fails when it does not (or when the test left "fail-once" there, which it takes
# away, or "fail-always"); then it plays alone, without a word, as the port does. The
# server's game ends when the test leaves "end-game" there; every player's game ends when
# that folder is gone (the test has ended). A file "remove-on-start" there
# names a file the server removes as it starts (a test's way to break what comes next).
# More files there, each a test's way to have the port do what it does for real:
#   unbound-once, unbound-always   the server cannot have its UDP port: it logs so and
#                                  plays alone (unbound-once is taken away by the first)
#   drop-once                      the first client to join is dropped by the server a
#                                  moment later, with the reason the file holds (none:
#                                  "Disconnected."), and sits on in its window
#   background-child               the server starts a child of its own in the background
#   slow-end                       the server ignores SIGTERM
#   listen-later                   the server listens (logs so) only once the test has
#                                  left "listen" there too
# The rules of eduke32 and mapster32:
# - Unless -usecwd is given, or a file user_profiles_disabled (for mapster32 also
#   m32_usecwd) stands in the start directory, the program makes $HOME/.config/eduke32 and
#   changes into it.
# - A level's name loses every leading "/" and is looked up in the working directory, then
#   in $HOME/.config/eduke32 (when in use), then in the -j folders (the last given first),
#   then in the start directory. Without an extension the name gets ".map". mapster32
#   first tries the name as it was given, and works on "newboard.map" without one.
# - The settings ("<program>.cfg") are read and written in the working directory.
# - eduke32 opens its start window for -setup, while it has no settings file yet, and
#   without -nosetup unless its settings say ForceSetup = 0; mapster32 opens it every time
#   (it has no switch against it).
# - Every argument that begins with "-" is a switch (one it does not know is ignored), also
#   one that names a file such as "-dash.map"; "-map" takes the next argument whatever it is.
case $0 in
    /*) log=$0.log ;;
    *) log=$(pwd)/$0.log ;;
esac
program=${0##*/}
note() { printf '%s %s\n' "$1" "$2" >>"$log"; }
lower() { printf '%s' "$1" | tr '[:upper:]' '[:lower:]'; }

if [ "$program" = kextract ]; then
    for argument do note got "$argument"; done
    note cwd "$(pwd)"
    echo end >>"$log"
    exit 0
fi

start_dir=$(pwd)
use_cwd='' no_setup='' setup='' level='' j_dirs='' value_of=''
server='' connect='' net_port=23513 password=''
for argument do
    if [ -n "$value_of" ]; then
        case $value_of in
            level) level=$argument ;;
            j) j_dirs="$argument
$j_dirs" ;;
            connect) connect=$argument ;;
            port) net_port=$argument ;;
            password) password=$argument ;;
        esac
        value_of=
        note got "$argument"
        continue
    fi
    case $argument in
        -*)
            note got "$argument"
            case $(lower "$argument") in
                -usecwd) use_cwd=yes ;;
                -nosetup) no_setup=yes setup='' ;;
                -setup) setup=yes ;;
                -map) [ "$program" = eduke32 ] && value_of=level ;;
                -j) value_of=j ;;
                # The network switches are the game's; as there, they leave out the start window.
                -server) [ "$program" = eduke32 ] && server=yes no_setup=yes setup='' ;;
                -connect)
                    value_of=connect
                    [ "$program" = eduke32 ] && no_setup=yes setup=''
                    ;;
                -port) value_of=port ;;
                -password) value_of=password ;;
                -addon | -cachesize | -cfg | -clipmap | -conf | -d | -g | -game_dir | -gamegrp | -grp | \
                    -h | -mh | -mx | -name | -namesfile | -rts | -x)
                    value_of=other
                    ;;
            esac
            ;;
        *)
            case $(lower "$argument") in
                *.map)
                    note got "$argument"
                    level=$argument
                    ;;
                *.grp | *.zip | *.con | *.def | *.rts) note got "$argument" ;;
                *) note ignored "$argument" ;;
            esac
            ;;
    esac
done

home_dir=
if [ -z "$use_cwd" ] && [ ! -e user_profiles_disabled ] && { [ "$program" != mapster32 ] || [ ! -e m32_usecwd ]; }; then
    home_dir="$HOME/.config/eduke32"
    mkdir -p -- "$home_dir" && cd -- "$home_dir" || home_dir=
fi

settings=$program.cfg
force_setup=yes
if [ -f "$settings" ]; then
    while IFS= read -r line; do
        case $line in "ForceSetup = 0"*) force_setup='' ;; esac
    done <"$settings"
fi
if [ -n "$setup" ] || [ "$program" = mapster32 ] || [ ! -e "$settings" ] || { [ -z "$no_setup" ] && [ -n "$force_setup" ]; }; then
    echo startwindow >>"$log"
fi

# The path of the level NAME as the program finds it; nothing when there is none.
find_level() {
    if [ "$program" = mapster32 ] && [ -f "$1" ]; then
        case $1 in
            /*) printf '%s\n' "$1" ;;
            *) printf '%s\n' "$(pwd)/${1#./}" ;;
        esac
        return
    fi
    stripped=$1
    while :; do
        case $stripped in
            /*) stripped=${stripped#/} ;;
            *) break ;;
        esac
    done
    [ -f "./$stripped" ] && printf '%s\n' "$(pwd)/${stripped#./}" && return
    [ -n "$home_dir" ] && [ -f "$home_dir/$stripped" ] && printf '%s\n' "$home_dir/$stripped" && return
    while IFS= read -r dir; do
        [ -n "$dir" ] && [ -f "$dir/$stripped" ] && printf '%s\n' "$dir/${stripped#./}" && return
    done <<EOF
$j_dirs
EOF
    [ -f "$start_dir/$stripped" ] && printf '%s\n' "$start_dir/$stripped"
}

if [ "$program" = mapster32 ] && [ -z "$level" ]; then level=newboard.map; fi
if [ -n "$level" ]; then
    case ${level##*/} in
        *.*) ;;
        *) level=$level.map ;;
    esac
    found=$(find_level "$level")
    if [ -n "$found" ]; then note loaded "$found"; else note notfound "$level"; fi
    if [ "$program" = mapster32 ] && [ -z "$setup" ]; then
        echo "saved by mapster32" >>"$level"
        case $level in
            /*) note saved "$level" ;;
            *) note saved "$(pwd)/${level#./}" ;;
        esac
    fi
fi

echo "written by $program" >>"$settings"
note settings "$(pwd)/$settings"
note cwd "$(pwd)"
echo end >>"$log"

# A network game: the server waits for clients; each client has one handshake.
if [ -n "$server$connect" ]; then
    meeting=$log
    meeting=${meeting%.log}.d
    mkdir -p -- "$meeting"
    if [ -n "$server" ]; then
        printf 'server %s %s %s\n' "$net_port" "$password" "$(pwd)" >>"${log%.log}.net"
        [ -f "$meeting/remove-on-start" ] && rm -f -- "$(cat "$meeting/remove-on-start")"
        [ -e "$meeting/slow-end" ] && trap '' TERM
        if [ -e "$meeting/background-child" ]; then
            sh -c 'i=0; while [ $i -lt 120 ]; do sleep 0.5; i=$((i + 1)); done' stand-in-child "$(pwd)" &
        fi
        if [ -e "$meeting/unbound-always" ] || mv -- "$meeting/unbound-once" "$meeting/unbound-taken" 2>/dev/null; then
            echo "Unable to create ENet server host." >>eduke32.log
            while [ ! -e "$meeting/end-game" ] && [ -d "$meeting" ]; do sleep 0.1; done
            exit 0
        fi
        if [ -e "$meeting/listen-later" ]; then
            while [ ! -e "$meeting/listen" ] && [ -d "$meeting" ]; do sleep 0.1; done
        fi
        echo "Multiplayer server initialized." >>eduke32.log
        printf '%s %s\n' "$net_port" "$password" >"$meeting/server"
        pwd >"$meeting/server-folder"
        # A test that has ended (its folders gone) ends the game too: a server left behind
        # would hold the test's output open.
        while [ ! -e "$meeting/end-game" ] && [ -d "$meeting" ]; do sleep 0.1; done
        exit 0
    fi
    printf 'client %s %s %s\n' "$connect" "$password" "$(pwd)" >>"${log%.log}.net"
    answer=
    [ -f "$meeting/server" ] && answer=$(cat "$meeting/server")
    if [ -e "$meeting/fail-always" ] || mv -- "$meeting/fail-once" "$meeting/failed-once" 2>/dev/null || [ "127.0.0.1:$answer" != "$connect $password" ]; then
        echo "Connection to $connect failed." >>eduke32.log
    else
        # As the real port: the server logs every client that connects and, when it has no
        # spawn point for it, the drop right after, in one go; that client only waits for a
        # snapshot that never comes. A connection lost later is the client's "Disconnected.".
        server_log="$(cat "$meeting/server-folder")/eduke32.log"
        from=" 0.2000s  NET| A new client connected from ::ffff:127.0.0.1:$$."
        if mv -- "$meeting/drop-once" "$meeting/dropped-once" 2>/dev/null; then
            reason=$(cat "$meeting/dropped-once")
            if [ -n "$reason" ]; then
                printf '%s\n 0.2001s INFO| Connection dropped: %s\n' "$from" "$reason" >>"$server_log"
                echo "Connection to $connect succeeded." >>eduke32.log
                echo "Waiting for initial snapshot..." >>eduke32.log
            else
                printf '%s\n' "$from" >>"$server_log"
                echo "Connection to $connect succeeded." >>eduke32.log
                sleep 0.2
                echo "Disconnected." >>eduke32.log
            fi
        else
            printf '%s\n' "$from" >>"$server_log"
            echo "Connection to $connect succeeded." >>eduke32.log
        fi
    fi
    while [ -d "$meeting" ]; do sleep 1; done
fi
