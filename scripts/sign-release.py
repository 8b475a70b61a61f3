#!/usr/bin/env python3
"""Signs Kalvor release packages for the update feed (Ed25519, libsodium's multi-part form).

  scripts/sign-release.py keygen <secret key file>   writes a new key pair; prints the public key
                                                     (base64) for -DKALVOR_UPDATE_PUBLIC_KEY=...
  scripts/sign-release.py sign <secret key file> <package>
                                                     prints the enclosure's length and its
                                                     kalvor:edSignature value

Keep the secret key file outside the repository. Uses the system's libsodium (Debian libsodium23).
"""
import base64
import ctypes
import ctypes.util
import os
import sys

sodium = ctypes.CDLL(ctypes.util.find_library("sodium") or "libsodium.so.23")
if sodium.sodium_init() < 0:
    sys.exit("sign-release: libsodium cannot be initialised")
PUBLIC, SECRET, SIGNATURE = sodium.crypto_sign_publickeybytes(), sodium.crypto_sign_secretkeybytes(), sodium.crypto_sign_bytes()


def keygen(path):
    public, secret = ctypes.create_string_buffer(PUBLIC), ctypes.create_string_buffer(SECRET)
    sodium.crypto_sign_keypair(public, secret)
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(descriptor, "wb") as out:
        out.write(base64.b64encode(secret.raw) + b"\n")
    print(base64.b64encode(public.raw).decode())


def sign(key_path, package):
    with open(key_path, "rb") as key_file:
        secret = base64.b64decode(key_file.read().strip(), validate=True)
    if len(secret) != SECRET:
        sys.exit("sign-release: the secret key file does not hold an Ed25519 secret key")
    state = ctypes.create_string_buffer(sodium.crypto_sign_statebytes())
    sodium.crypto_sign_init(state)
    length = 0
    with open(package, "rb") as data:
        while chunk := data.read(1 << 20):
            length += len(chunk)
            sodium.crypto_sign_update(state, chunk, ctypes.c_ulonglong(len(chunk)))
    signature = ctypes.create_string_buffer(SIGNATURE)
    sodium.crypto_sign_final_create(state, signature, None, secret)
    print(f'length="{length}" kalvor:edSignature="{base64.b64encode(signature.raw).decode()}"')


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "keygen":
        keygen(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "sign":
        sign(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
