#!/usr/bin/env python3
"""Makes the local service's test authority with openssl, into one folder.

    make_certs.py DIR

DIR receives ca.pem (the authority clients trust), server.pem/server.key
(localhost and 127.0.0.1, signed by it), wronghost.pem/wronghost.key (a
certificate of the same authority for another name) and other-ca.pem (an
authority that signed nothing here). Made in a scratch folder and moved in
place, so that builds running at once never see half a set; a complete set
is left as it is. These files belong in the build folder, never in git.
"""
import os
import shutil
import subprocess
import sys
import tempfile

FILES = ("ca.pem", "server.pem", "server.key", "wronghost.pem", "wronghost.key", "other-ca.pem")
DAYS = "3650"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)


def make_authority(cwd, name, subject):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".pem", "-days", DAYS, "-subj", subject,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=cwd)


def make_leaf(cwd, name, alt_names):
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + alt_names[0].split(":", 1)[1],
            cwd=cwd)
    with open(os.path.join(cwd, name + ".ext"), "w") as ext:
        ext.write("basicConstraints=critical,CA:FALSE\n")
        ext.write("keyUsage=critical,digitalSignature\n")
        ext.write("extendedKeyUsage=serverAuth\n")
        ext.write("subjectAltName=" + ",".join(alt_names) + "\n")
    openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", name + ".pem", "-days", DAYS, "-extfile", name + ".ext", cwd=cwd)


def complete(folder):
    return all(os.path.isfile(os.path.join(folder, f)) for f in FILES)


def make(folder):
    if complete(folder):
        return
    parent = os.path.dirname(os.path.abspath(folder))
    os.makedirs(parent, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix=".tls-", dir=parent)
    try:
        make_authority(scratch, "ca", "/CN=Quibly local service test authority")
        make_leaf(scratch, "server", ["DNS:localhost", "IP:127.0.0.1"])
        make_leaf(scratch, "wronghost", ["DNS:wrong.invalid"])
        make_authority(scratch, "other-ca", "/CN=Quibly unrelated test authority")
        try:
            os.rename(scratch, folder)
            scratch = None
        except OSError:
            if not complete(folder):  # an old, incomplete folder: replace it
                shutil.rmtree(folder, ignore_errors=True)
                os.rename(scratch, folder)
                scratch = None
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_certs.py DIR")
    make(sys.argv[1])
