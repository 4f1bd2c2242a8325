ALTER TABLE `export_templates` ADD `variant` text DEFAULT 'standard' NOT NULL;
--> statement-breakpoint
UPDATE `export_templates` SET `variant` = 'vat' WHERE `supports_vat` = 1;
--> statement-breakpoint
ALTER TABLE `export_templates` DROP COLUMN `supports_vat`;
