# The order in which register_all_engine_experimental_webView registers its classes.
# Format: tools/bindgen/README.md.
{
    "order": [
        "WebView",
    ],
}
