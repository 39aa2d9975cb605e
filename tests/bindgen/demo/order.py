# The demo classes, parents first.
{
    "order": [
        "Gadget",
        ("Thing", "Widget"),
        "Holder",
        "Record",
        "Badge",
        "Plain",
    ],
}
