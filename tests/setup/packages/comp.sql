-- The package of the shared component Comp; ComponentWork is the component's own work, given by the test.
INSERT INTO Property VALUES
    ('ProductCode', '{2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D}'),
    ('ProductName', 'Comp'),
    ('PackageCode', '{7D8E9F00-1122-4334-8556-677889900AAB}');
INSERT INTO InstallExecuteSequence VALUES
    ('RegisterProduct', '', 100),
    ('UnregisterProduct', '', 200),
    ('ComponentWork', '', 300);
