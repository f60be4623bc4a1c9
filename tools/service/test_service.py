#!/usr/bin/env python3
"""Checks of the local web service itself: the catalogue it makes from a
folder, hostile ids, the control address and its bounds. Run by CTest
(LocalServiceCheck) with the build's test authority folder."""
import json
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request
import io
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TLS_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "quibly-service-tls")


def project(root, pid, name, extra=None):
    os.makedirs(os.path.join(root, pid, "assets"))
    with open(os.path.join(root, pid, "index.json"), "w") as f:
        json.dump({"project": {"projectName": name}}, f)
    with open(os.path.join(root, pid, "assets", "a.png"), "wb") as f:
        f.write(b"png")
    for rel, data in (extra or {}).items():
        with open(os.path.join(root, pid, rel), "wb") as f:
            f.write(data)


class LocalService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp()
        project(cls.root, "p1", "Première", {"screenshot.png": b"shot"})
        project(cls.root, "p2", "Second")
        project(cls.root, "bad id", "Skipped")  # not a plain id
        os.symlink(os.path.join(cls.root, "p1"), os.path.join(cls.root, "link"))
        os.utime(os.path.join(cls.root, "p1", "index.json"), (1000, 1000))
        os.utime(os.path.join(cls.root, "p2", "index.json"), (2000, 2000))
        with open(os.path.join(cls.root, "catalogue.json"), "w") as f:
            json.dump({"projects": {"p1": {"isFeatured": False, "subcategories": ["bestofquibly:games"]}},
                       "subcategories": [{"key": "bestofquibly:games", "name": "Games"}],
                       "accounts": [{"token": "tok-parent", "uid": "u1", "username": "parent", "children": ["u2"]},
                                    {"token": "tok-child", "uid": "u2", "username": "kid", "fname": "Kid",
                                     "role": "child", "projects": ["p2"]}]}, f)
        cls.proc = subprocess.Popen(
            [sys.executable, "-B", os.path.join(HERE, "quibly_service.py"), "--root", cls.root, "--https-port", "0",
             "--http-port", "0", "--tls-dir", TLS_DIR, "--max-seconds", "120", "--watch-stdin"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        ports = dict(part.split("=") for part in line.split()[1:])
        cls.https = "https://localhost:%s" % ports["https"]
        cls.http = "http://127.0.0.1:%s" % ports["http"]
        cls.tls = ssl.create_default_context(cafile=os.path.join(TLS_DIR, "ca.pem"))

    @classmethod
    def tearDownClass(cls):
        cls.proc.stdin.close()
        cls.proc.wait(timeout=10)
        shutil.rmtree(cls.root)

    def setUp(self):
        self.post(self.http + "/_control/reset", b"{}")

    def get(self, url, data=None):
        try:
            with urllib.request.urlopen(url, data=data, timeout=10, context=self.tls if url.startswith("https") else None) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def post(self, url, data):
        return self.get(url, data)

    def json(self, url, data=None):
        status, body = self.get(url, data)
        self.assertEqual(status, 200)
        return json.loads(body)

    def test_lists(self):
        recent = self.json(self.https + "/app/searchprojects?id=d&category=published:recent&limit=24")
        self.assertTrue(recent["result"])
        self.assertEqual([e["id"] for e in recent["list"]], ["p2", "p1"])  # newest first; odd names skipped
        self.assertEqual(recent["list"][1]["name"], "Première")
        self.assertEqual(recent["list"][1]["modified"], 1000)
        featured = self.json(self.https + "/app/searchprojects?id=d&category=published:featured")
        self.assertEqual([e["id"] for e in featured["list"]], ["p2"])
        one = self.json(self.https + "/app/searchprojects?id=d&category=explore:x&limit=1")
        self.assertEqual(len(one["list"]), 1)
        best = self.json(self.https + "/app/searchprojects?id=d&category=bestofquibly&aggs=subcat&limit=12")
        self.assertEqual(best["aggs"]["subcat"]["buckets"], [{"key": "bestofquibly:games", "name": "Games"}])
        games = self.json(self.https + "/app/searchprojects?id=d&category=bestofquibly:games")
        self.assertEqual([e["id"] for e in games["list"]], ["p1"])

    def test_likes_accounts_and_reports(self):
        liked = self.json(self.https + "/app/likeproject?id=d&t=tok-parent&pid=p1&like=true", b"?id=d&t=tok-parent&pid=p1&like=true")
        self.assertTrue(liked["success"])
        self.assertTrue(liked["list"][0]["liked"])
        mine = self.json(self.https + "/app/searchprojects?id=d&t=tok-parent&category=published:mylikes")
        self.assertEqual([e["id"] for e in mine["list"]], ["p1"])
        self.assertEqual(self.json(self.https + "/app/getrelated", b"id=d&t=tok-parent&type=child")["list"],
                         [{"username": "kid", "fname": "Kid", "lname": "", "dispname": "", "role": "child", "uid": "u2"}])
        self.assertFalse(self.json(self.https + "/app/getrelated", b"id=d&t=nobody")["result"])
        kids = self.json(self.https + "/app/getprojectlist?id=d&ts=1&t=tok-parent&uid=u2")
        self.assertEqual([e["id"] for e in kids["list"]], ["p2"])
        self.assertFalse(self.json(self.https + "/app/getprojectlist?id=d&ts=1&t=tok-child&uid=u1")["result"])
        self.assertTrue(self.json(self.https + "/app/reportproject", b"id=d&pid=p1")["success"])

    def test_archives_and_hostile_ids(self):
        status, data = self.get(self.https + "/app/getproject?id=d&p=p1&inc=summary")
        self.assertEqual(status, 200)
        names = sorted(zipfile.ZipFile(io.BytesIO(data)).namelist())
        self.assertEqual(names, ["p1/assets/a.png", "p1/index.json", "p1/screenshot.png", "p1/summary.json"])
        status, data = self.get(self.https + "/app/getprojectscreenshot?id=d&p=p1")
        self.assertEqual(zipfile.ZipFile(io.BytesIO(data)).namelist(), ["p1/screenshot.png"])
        for pid in ("../p1", "link", "bad%20id", "p2/../p1", "", "p2"):
            url = "/app/getprojectscreenshot?p=" if pid == "p2" else "/app/getproject?p="
            self.assertEqual(self.get(self.https + url + pid)[0], 404, pid)

    def test_log_and_faults(self):
        self.get(self.http + "/echo?a=1", b"body")
        self.post(self.http + "/_control/fail", json.dumps({"path": "/echo", "mode": "status", "status": 503, "times": 1}).encode())
        self.assertEqual(self.get(self.http + "/echo")[0], 503)
        self.assertEqual(self.get(self.http + "/echo")[0], 200)  # used up
        log = self.json(self.http + "/_control/log")["requests"]
        self.assertEqual([(r["method"], r["path"], r["query"], r["body"]) for r in log],
                         [("POST", "/echo", "a=1", "body"), ("GET", "/echo", "", ""), ("GET", "/echo", "", "")])
        self.assertEqual(self.post(self.http + "/_control/fail", b'{"mode": "nonsense"}')[0], 400)

    def test_loopback_only(self):
        result = subprocess.run([sys.executable, "-B", os.path.join(HERE, "quibly_service.py"), "--bind", "0.0.0.0",
                                 "--tls-dir", TLS_DIR], capture_output=True, text=True, timeout=30)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("loopback", result.stderr)


if __name__ == "__main__":
    unittest.main()
