package com.quibly.QuiblyPlayer;

// A host class with none of the methods the core calls.
public class Bare {
    public static String unrelated() { return "unrelated"; }
}
