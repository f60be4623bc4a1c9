package com.quibly.util;

// The host activity's native callbacks, and helpers that call them from a
// thread of Java's own, as a phone's UI thread would.
public class QuiblyLumoActivity {
    public static native void nativeOnWebViewConfigured();
    public static native void nativeOnDismissClicked();
    public static native void nativeOnWebViewFinishedCallback(int code, String data);
    public static native void nativePopScene();
    public static native void nativeHomeScene();
    public static native void nativeSettingsScene();
    public static native String nativeGetURLParameters();
    public static native void nativeGoogleAuthCallback(String data);
    public static native void nativeOnImagePickedCallback(boolean picked);
    public static native void nativeOrientationChange(int orientation);

    public static final String REPLY = "{\"status\":true,\"dispname\":\"Zo\u00EB \uD83D\uDE80\"}";

    private static void onThread(Runnable body) throws InterruptedException {
        Thread thread = new Thread(body, "ui-thread");
        thread.start();
        thread.join();
    }

    public static void finishOnThread(int code) throws InterruptedException {
        onThread(() -> nativeOnWebViewFinishedCallback(code, REPLY));
    }

    public static void spinnerOnThread() throws InterruptedException {
        onThread(() -> { nativeOnWebViewConfigured(); nativeOnDismissClicked(); });
    }

    public static void scenesOnThread() throws InterruptedException {
        onThread(() -> { nativePopScene(); nativeHomeScene(); nativeSettingsScene(); });
    }

    // Calls each ignored callback; they must simply return.
    public static void ignoredOnThread() throws InterruptedException {
        onThread(() -> {
            nativeGoogleAuthCallback("token");
            nativeOnImagePickedCallback(true);
            nativeOrientationChange(2);
        });
    }

    public static String urlParameters() { return nativeGetURLParameters(); }
}
