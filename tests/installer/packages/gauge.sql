-- A component's package: it registers the component that its Version.ini describes, and removes it again.
INSERT INTO Property VALUES
    ('ProductCode', '{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}'),
    ('PackageCode', '{0A1B2C3D-4E5F-4A6B-8C7D-000000000001}'),
    ('ProductName', 'Gauge'),
    ('ProductVersion', '1.0'),
    ('ComponentRegKey', 'Gauge');
INSERT INTO InstallExecuteSequence VALUES
    ('UnregisterComponentSetup', '', 100),
    ('UnregisterProduct', '', 200),
    ('RegisterComponentSetup', '', 300),
    ('RegisterProduct', '', 400);
