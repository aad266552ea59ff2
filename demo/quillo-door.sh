#!/bin/sh
# Starts Quillo! for a BBS host, or for one caller of a board of one door.
# Keep this script, or a symbolic link to the installed one, in the article
# library's directory: the door reads its library from its working directory.
#
#   quillo-door.sh [--host WORD] <directory the host wrote the drop file in> [handle|port]
#   quillo-door.sh --guest
#
# Without --host, line 1 of quillo!.cfg names the drop file there as
# %PCBDIR%/DOOR32.SYS (or %PCBDIR%/DOOR.SYS, ...); the name is found without
# regard to case. A host word names the drop file and the settings that host
# needs instead (each a default: a value the host's environment gives wins):
#
#   synchronet         DOOR32.SYS; QUILLO_CHARSET=auto   (I/O Method: Standard)
#   synchronet-socket  DOOR32.SYS; QUILLO_CHARSET=auto QUILLO_TELNET=off
#                      QUILLO_ZMODEM_ESCAPE=on      (I/O Method: Socket)
#   wwiv               CHAIN.TXT; QUILLO_CHARSET=auto QUILLO_COM1=fd:<handle>
#                      (Exec Mode DOOR32 (Socket); %H, the second argument)
#   wwiv-stdio         CHAIN.TXT; QUILLO_CHARSET=auto QUILLO_COM1=stdio (STDIO)
#   enigma             DOOR32.SYS; QUILLO_COM1=stdio     (io: stdio)
#   enigma-socket      DOOR32.SYS; QUILLO_COM1=connect:127.0.0.1:<port> ({srvPort},
#                      the second argument) QUILLO_TELNET=off
#   mystic, talisman   DOOR32.SYS
#   magicka            DOOR.SYS; QUILLO_COM1=stdio
#   maximus            DOOR32.SYS; QUILLO_CHARSET=auto
#
# --guest serves a caller with no BBS in front (systemd socket activation,
# socat, inetd): the caller's socket is the standard input and output (or
# descriptor 3 under systemd's LISTEN_FDS); the first free node directory
# node<N>/ of the library (up to QUILLO_NODES, default 16) gets a DOOR32.SYS
# for a guest with QUILLO_GUEST_MINUTES (default 60) to spend.
#
# The door is QUILLO_BIN, else bin/quillo of the prefix this script (or the
# link's target) is installed under, else quillo on PATH.
set -u

usage() {
    echo "usage: quillo-door.sh [--host WORD] <drop-file directory> [handle|port]" >&2
    echo "       quillo-door.sh --guest" >&2
    exit 2
}

# <prefix>/bin/quillo for a script installed under <prefix>/share/quillo or
# <prefix>/libexec/quillo; nothing for a copy elsewhere.
installed_door() {
    installed_dir=$(dirname "$script")
    for tail in /share/quillo/demo /share/quillo /libexec/quillo; do
        case $installed_dir in
            *"$tail")
                if [ -x "${installed_dir%"$tail"}/bin/quillo" ]; then
                    echo "${installed_dir%"$tail"}/bin/quillo"
                    return
                fi
                ;;
        esac
    done
}

# Sets a variable the environment has not set.
default() {
    eval "[ -n \"\${$1:-}\" ] || $1=\$2"
    export "$1"
}

second_argument() {
    [ -n "$handle_or_port" ] || { echo "quillo-door.sh: --host $host needs $1 as the second argument" >&2; exit 2; }
}

take_host_word() {
    case $host in
        synchronet)
            drop_file=DOOR32.SYS
            default QUILLO_CHARSET auto ;;
        synchronet-socket)
            drop_file=DOOR32.SYS
            default QUILLO_CHARSET auto
            default QUILLO_TELNET off  # Synchronet's relay did telnet and escaped 0xFF
            # ...but sends a CR as it comes, and a caller outside binary mode drops
            # the NUL after it: the sender escapes every control byte.
            default QUILLO_ZMODEM_ESCAPE on ;;
        wwiv)
            drop_file=CHAIN.TXT  # its DOOR32.SYS gives the time left in seconds
            default QUILLO_CHARSET auto
            # The standard streams are wwivd's own: its terminal when the sysop
            # started it on one, so they tell nothing about the caller.
            second_argument "the socket handle (%H)"
            default QUILLO_COM1 "fd:$handle_or_port" ;;
        wwiv-stdio)
            drop_file=CHAIN.TXT
            default QUILLO_CHARSET auto
            default QUILLO_COM1 stdio ;;  # the socket it names is still WWIV's to read
        enigma)
            drop_file=DOOR32.SYS
            default QUILLO_COM1 stdio ;;  # its DOOR32.SYS names handle -1
        enigma-socket)
            drop_file=DOOR32.SYS
            second_argument "the port it listens on ({srvPort})"
            default QUILLO_COM1 "connect:127.0.0.1:$handle_or_port"
            default QUILLO_TELNET off ;;  # CP437 as it is: ENiGMA converts for each caller
        mystic | talisman)
            drop_file=DOOR32.SYS ;;
        magicka)
            drop_file=DOOR.SYS
            default QUILLO_COM1 stdio ;;  # DOOR32.SYS names the socket it keeps open
        maximus)
            drop_file=DOOR32.SYS
            default QUILLO_CHARSET auto ;;
        *)
            echo "quillo-door.sh: unknown host word: $host" >&2
            echo "  (synchronet, synchronet-socket, wwiv, wwiv-stdio, enigma, enigma-socket, mystic, talisman, magicka, maximus)" >&2
            exit 2 ;;
    esac
    QUILLO_DROP_FILE=%PCBDIR%/$drop_file
    export QUILLO_DROP_FILE
}

# Takes the first node directory no visit holds: its lock stays with the door
# (descriptor 9 survives the exec) and goes when the visit ends.
take_free_node() {
    node=1
    while [ "$node" -le "${QUILLO_NODES:-16}" ]; do
        mkdir -p "node$node" || exit 1
        exec 9>"node$node/visit.lock"
        if flock -n 9; then return; fi
        node=$((node + 1))
    done
    printf 'All nodes are busy. Please call again later.\r\n'
    exit 1
}

write_guest_drop_file() {
    handle=0
    if [ "${LISTEN_FDS:-0}" -ge 1 ] && [ "${LISTEN_PID:-}" = "$$" ]; then handle=3; fi
    bbs_name=$(sed -n '2{s/\r$//;p;q}' 'quillo!.cfg')
    printf '%s\r\n' 2 "$handle" 38400 "${bbs_name:-Quillo!}" 0 Guest Guest 10 \
        "${QUILLO_GUEST_MINUTES:-60}" 1 "$node" >"node$node/DOOR32.SYS"
}

script=$(readlink -f "$0")  # before the cd: $0 may be relative
cd "$(dirname "$0")" || exit 1
# A host's env: block may replace the whole environment.
PATH=${PATH:-/usr/local/bin:/usr/bin:/bin}
export PATH
host=
handle_or_port=
case ${1:-} in
    --guest)
        [ $# -eq 1 ] || usage
        # inetd gives the caller's socket as standard error too: no text for him there
        if [ /dev/stderr -ef /dev/stdin ]; then exec 2>/dev/null; fi
        take_free_node
        write_guest_drop_file
        PCBDIR=$PWD/node$node
        QUILLO_DROP_FILE=%PCBDIR%/DOOR32.SYS
        export PCBDIR QUILLO_DROP_FILE ;;
    --host)
        [ $# -ge 3 ] && [ $# -le 4 ] || usage
        host=$2
        PCBDIR=$3
        handle_or_port=${4:-}
        export PCBDIR
        take_host_word ;;
    *)
        [ -n "${1:-}" ] || usage
        PCBDIR=$1
        export PCBDIR ;;
esac

QUILLO_BIN=${QUILLO_BIN:-$(installed_door)}
QUILLO_BIN=${QUILLO_BIN:-$(command -v quillo)}
if [ -z "$QUILLO_BIN" ]; then
    echo "quillo-door.sh: no quillo found: set QUILLO_BIN, put it on PATH, or link this script from its install" >&2
    exit 127
fi
# exec: some hosts signal only their direct child when the caller hangs up.
exec "$QUILLO_BIN" 'quillo!.cfg'
