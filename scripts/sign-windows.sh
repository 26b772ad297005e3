#!/usr/bin/env bash
# Signs Windows programs and installers in place (Authenticode, with osslsigncode), when a
# certificate and its key are given through the environment:
#   ZELVO_SIGN_CERT           the code-signing certificate, PEM or DER (a PEM file may hold its chain)
#   ZELVO_SIGN_KEY            its private key, PEM or DER
#   ZELVO_SIGN_KEY_PASS_FILE  optional: a file holding the key's password (never on the command line)
#   ZELVO_SIGN_TIMESTAMP_URL  optional: a time-stamping server, so signatures outlive the certificate
# Without a certificate and key it says so in one line and changes nothing.
# Usage: sign-windows.sh FILE...
set -euo pipefail

if [ -z "${ZELVO_SIGN_CERT:-}" ] || [ -z "${ZELVO_SIGN_KEY:-}" ]; then
    echo "Signing skipped: ZELVO_SIGN_CERT and ZELVO_SIGN_KEY are not set."
    exit 0
fi

for required in "$ZELVO_SIGN_CERT" "$ZELVO_SIGN_KEY" ${ZELVO_SIGN_KEY_PASS_FILE:+"$ZELVO_SIGN_KEY_PASS_FILE"}; do
    if [ ! -r "$required" ]; then
        echo "Signing failed: cannot read $required" >&2
        exit 1
    fi
done

options=(-certs "$ZELVO_SIGN_CERT" -key "$ZELVO_SIGN_KEY" -h sha256
         -n "Zelvo Update Tool" -i "https://www.zelvo-audio.example/")
[ -n "${ZELVO_SIGN_KEY_PASS_FILE:-}" ] && options+=(-readpass "$ZELVO_SIGN_KEY_PASS_FILE")
[ -n "${ZELVO_SIGN_TIMESTAMP_URL:-}" ] && options+=(-ts "$ZELVO_SIGN_TIMESTAMP_URL")

for file in "$@"; do
    signed="$file.signed"
    rm -f "$signed"
    if ! osslsigncode sign "${options[@]}" -in "$file" -out "$signed" > /dev/null; then
        rm -f "$signed"
        echo "Signing failed: $file" >&2
        exit 1
    fi
    mv "$signed" "$file"
    echo "Signed: $file"
done
