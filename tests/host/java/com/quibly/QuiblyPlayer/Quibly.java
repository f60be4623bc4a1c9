package com.quibly.QuiblyPlayer;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import javax.crypto.Cipher;
import javax.crypto.spec.SecretKeySpec;

// A Java host for the bridge's tests: every static method the core calls,
// with answers the tests know, a journal of the calls and a switch that
// makes every method throw.
public class Quibly {
    public static final String UUID = "0f8fad5b-d9cb-469f-a165-70867728950e";
    // Emoji, an accented letter, a CJK character and a NUL.
    public static final String LINK = "quibly://p/7?t=\uD83D\uDE00\u00E9\u4E2D\u0000!";

    private static final List<String> journal = new ArrayList<>();
    private static boolean throwing;
    private static boolean webViewOpen;
    private static String openUrl = LINK;
    private static String lastText = "";
    private static byte[] lastData = new byte[0];
    private static byte[] lastKey = new byte[0];

    private static synchronized void note(String entry) {
        if (throwing) throw new IllegalStateException("scripted failure in " + entry);
        journal.add(entry);
    }

    public static String getUUID() { note("getUUID"); return UUID; }
    public static String getCertsPath() { note("getCertsPath"); return "/etc/quibly/ca.pem"; }
    public static String getBuildVersion() { note("getBuildVersion"); return "42"; }
    public static String getProductDisplayVersion() { note("getProductDisplayVersion"); return "2.3.1"; }
    public static String getOpenUrl() { note("getOpenUrl"); return openUrl; }

    public static void logEvent(String name) {
        note("logEvent " + name + " on " + Thread.currentThread().getName());
        synchronized (Quibly.class) { lastText = name; }
    }

    public static void logEvent(String name, String[] params) {
        note("logEvent " + name + " [" + String.join("|", params) + "]");
    }

    public static void openURL(String url) { note("openURL " + url); }
    public static void loginWebView(String query) { note("loginWebView " + query); webViewOpen = true; }
    public static void share(String title, String link) { note("share " + title + " " + link); }
    public static boolean isWebViewLayerOpen() { note("isWebViewLayerOpen"); return webViewOpen; }
    public static boolean isConnected() { note("isConnected"); return true; }
    public static void dismissWebViewLayer() { note("dismissWebViewLayer"); webViewOpen = false; }

    public static String decrypt(byte[] data, byte[] key) throws Exception {
        synchronized (Quibly.class) { lastData = data.clone(); lastKey = key.clone(); }
        note("decrypt");
        Cipher cipher = Cipher.getInstance("DES");
        cipher.init(Cipher.DECRYPT_MODE, new SecretKeySpec(key, "DES"));
        return new String(cipher.doFinal(data), StandardCharsets.UTF_8);
    }

    // ---- for the tests

    public static synchronized void reset() {
        journal.clear();
        throwing = false;
        webViewOpen = false;
        openUrl = LINK;
        lastText = "";
    }

    public static synchronized void setThrowing(boolean on) { throwing = on; }
    public static synchronized void setOpenUrlToNull() { openUrl = null; }
    // The next getOpenUrl answers the text logEvent last received.
    public static synchronized void echoLastText() { openUrl = lastText; }
    public static synchronized String journal() { return String.join("\n", journal); }

    // The last text logEvent received, as its code points in hex: ASCII,
    // so reading it back proves nothing about the bridge's own conversion.
    public static synchronized String lastTextCodePoints() {
        StringBuilder out = new StringBuilder();
        lastText.codePoints().forEach(c -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(c)));
        return out.toString();
    }

    public static synchronized int lastTextLength() { return lastText.length(); }
    public static synchronized byte[] lastData() { return lastData; }
    public static synchronized byte[] lastKey() { return lastKey; }

    public static byte[] encipher(byte[] plain, byte[] key) throws Exception {
        Cipher cipher = Cipher.getInstance("DES");
        cipher.init(Cipher.ENCRYPT_MODE, new SecretKeySpec(key, "DES"));
        return cipher.doFinal(plain);
    }
}
