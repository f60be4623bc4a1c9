package com.quibly.util;

// The host's server-settings class: it asks the core.
public class ServerUtils {
    public static native boolean nativeRequiresHttpAuth();
    public static native String nativeGetHost();
    public static native String nativeGetHttpUser();
    public static native String nativeGetHttpPwd();

    public static String describe() {
        return nativeRequiresHttpAuth() + "|" + nativeGetHost() + "|" + nativeGetHttpUser() + "|" + nativeGetHttpPwd();
    }
}
