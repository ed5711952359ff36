"""The shapes of the two run-time error reports, for the tables' expectations.
ADDR and FRAMES are the placeholders run_e2e.py matches addresses with."""


def runtime_error_report(number):
    return b"Runtime error " + str(number).encode() + b" at $ADDR\r\n  $ADDR\r\nFRAMES\r\n"


def exception_report(class_name, message):
    return (b"An unhandled exception occurred at $ADDR :\r\n" + class_name + b" : " + message + b"\r\n"
            b"  $ADDR\r\nFRAMES\r\n")
