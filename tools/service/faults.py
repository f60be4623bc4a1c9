"""Failures and canned replies the local service is told to give, through
POST /_control/fail with a JSON object:

    {"path": "/app/getproject" | "*", "mode": MODE, "times": N, ...}

The first rule whose path matches a request (and whose "times", when given,
is not used up) decides its reply. Modes:

    status    {"status": 500, "body": "..."}       that status
    reply     {"status": 200, "body": "...", "bodyBase64": "...",
               "contentType": "..."}                a canned reply
    reset     the connection is reset once the request is read
    stall     headers and half the body, then nothing for "seconds" (30)
    truncate  headers and half the body, then the connection closes
    redirect  {"location": URL, "status": 302}
    loop      a redirect to the same URL
    big       {"bytes": N, "chunked": false}         a body of N bytes
    hold      no reply until POST /_control/release (or "seconds", 30),
              then the normal one

POST /_control/tls {"mode": "normal"|"silent", "cert": "server"|"wronghost"}
changes the HTTPS listener for new connections: "silent" accepts and never
starts TLS, "wronghost" shows a certificate for another name.
"""
import threading
import time

MODES = ("status", "reply", "reset", "stall", "truncate", "redirect", "loop", "big", "hold")


class Faults:
    def __init__(self):
        self.rules = []
        self.released = threading.Event()

    def add(self, rule):
        if not isinstance(rule, dict) or rule.get("mode") not in MODES or not isinstance(rule.get("path"), str):
            raise ValueError("a rule needs a path and a mode of " + ", ".join(MODES))
        if rule["mode"] == "redirect" and not isinstance(rule.get("location"), str):
            raise ValueError("a redirect needs a location")
        self.rules.append(dict(rule))
        if rule["mode"] == "hold":
            self.released.clear()

    def take(self, path):
        """The rule for this request, counting one use."""
        for rule in self.rules:
            if rule["path"] not in ("*", path):
                continue
            if "times" in rule:
                if rule["times"] <= 0:
                    continue
                rule["times"] -= 1
            return dict(rule)
        return None

    def clear(self):
        self.rules.clear()
        self.released.set()

    def release(self):
        self.released.set()

    def wait_release(self, seconds, stop):
        deadline = time.monotonic() + seconds
        while not stop.is_set() and time.monotonic() < deadline:
            if self.released.wait(0.05):
                return
